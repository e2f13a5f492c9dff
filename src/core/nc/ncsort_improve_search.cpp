// Local search and perturbation over the sequence of units of one group.
//
// The sequence is an array of units with the position of each unit (and a bit for each position
// whose unit keeps its sense in a reversed run, so that the links a reversal changes inside the
// run are found without a walk over it). The moves:
//   - 2-opt: a run of the sequence is reversed (each open unit in it runs the other way, a unit
//     that may not run backwards keeps its sense; a closed unit at either end of the run may be
//     entered at the vertex that suits its new neighbour);
//   - Or-opt: a run of one to three units moves elsewhere, as it stands or reversed (a closed
//     unit moved alone is entered at the vertex that suits its new place);
//   - segment insertion: a run that begins at a neighbour of a unit moves right after it;
//   - a closed unit is entered at another vertex, an open one runs the other way.
// Candidate moves join a unit to one of its nearest units (neighbour lists); a unit is looked at
// again only when a link next to it changed (a queue of units with don't-look bits). The search
// starts from the order it is given or, when shorter, from one made of the shortest links
// between neighbours (matchedOrder, ncsort_improve_start.cpp).
//
// Once no move helps, the search is perturbed: a "double bridge" takes a run and puts it in
// front of the run before it (every other time the run that begins at a neighbour of a unit,
// right after that unit), the states of the units at the new links are chosen anew, the local
// search repairs the links around, and the change is kept only when the travel got shorter (else
// it is undone from a log of the changes). From time to time the states of all units are chosen
// anew along the whole sequence (chooseStates). With nesting, the search first runs without the
// rules, which are then restored by moving units, and goes on under them. A large group without
// nesting is perturbed in pieces of its sequence side by side, on several threads
// (perturbInPieces). Random choices come from generators with fixed seeds, and the effort is
// counted in steps, not measured in time, so that the same input gives the same result.
#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <new>
#include <thread>
#include <vector>

#include "nc/ncsort_improve.h"
#include "nc/ncsort_improve_near.h"

namespace ncimprove {
namespace {

// The neighbour lists: the nearest units, and the nearest in each quadrant about a unit.
constexpr int Nearest = 24;
constexpr int PerQuadrant = 2;
// With nesting, the share of the work that goes to the search without the rules.
constexpr double LooseShare = 0.4;
// A large group without nesting is perturbed in pieces (Pieces; at most MaxPieces) side by side,
// in Rounds rounds whose pieces begin at other places.
constexpr std::int32_t MaxPieces = 8;
constexpr int Rounds = 4;

// splitmix64: small, fast and the same everywhere.
class Random {
 public:
  explicit Random(std::uint64_t seed) : s_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (s_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  // 0 .. n-1 (n > 0).
  std::int32_t below(std::int32_t n) { return static_cast<std::int32_t>(next() % static_cast<std::uint64_t>(n)); }

 private:
  std::uint64_t s_;
};

class Tour {
 public:
  // nested: the rules of nesting are kept (when the problem has them).
  Tour(const Problem& p, const Neighbours& near, Answer& a, Budget& budget, long long work, bool nested,
       std::uint64_t seed = 0)
      : p_(p), near_(near), a_(a), budget_(budget), nested_(nested && p.nested), n_(p.size()), order_(a.order),
        state_(a.state), kickRun_(p.size() <= KickUnits ? KickRunLong : KickRunShort),
        kickLocal_(p.size() <= KickUnits ? KickLocalLong : KickLocalShort),
        random_(0x4d696c6c76616e65ULL ^ static_cast<std::uint64_t>(p.size()) ^ (seed << 32)) {
    stop_ = budget_.used() + work;
    pos_.resize(static_cast<std::size_t>(n_));
    in_.resize(static_cast<std::size_t>(n_));
    out_.resize(static_cast<std::size_t>(n_));
    for (std::int32_t q = 0; q < n_; ++q) pos_[order_[q]] = q;
    for (std::int32_t u = 0; u < n_; ++u) in_[u] = p_.entry(u, state_[u]), out_[u] = p_.exit(u, state_[u]);
    queued_.assign(static_cast<std::size_t>(n_), 0);
    fixedSense_.resize(static_cast<std::size_t>(n_));
    for (std::int32_t u = 0; u < n_; ++u) fixedSense_[static_cast<std::size_t>(u)] = !p_.symmetric(u);
    if (std::find(fixedSense_.begin(), fixedSense_.end(), 1) != fixedSense_.end()) {
      kept_.assign((static_cast<std::size_t>(n_) + 63) / 64, 0);
      markKept(0, n_);
    }
    balls_.resize(static_cast<std::size_t>(n_));
    for (std::int32_t u = 0; u < n_; ++u) {
      if (p_.kind[u] != Kind::Closed) continue;
      double x = 0.0, y = 0.0;
      const std::int32_t m = p_.vertices(u);
      for (std::int32_t s = 0; s < m; ++s) x += p_.entry(u, s).x, y += p_.entry(u, s).y;
      Ball& b = balls_[u];
      b.c = Pt{static_cast<float>(x / m), static_cast<float>(y / m)};
      for (std::int32_t s = 0; s < m; ++s) b.r = std::max(b.r, dist(b.c, p_.entry(u, s)) + 1e-3);
    }
  }

  // Local search to a local optimum, then perturbation until the work is spent; false when
  // cancelled (a is then unchanged).
  bool run() { return descend() && perturb(); }

  // Local search to a local optimum (or until the work is spent); false when cancelled.
  bool descend() {
    total_ = measure();
    for (std::int32_t q = 0; q < n_; ++q) push(order_[q]);
    if (!search()) return false;
    return restate();
  }

  // Perturbation of a sequence that is at a local optimum but for the units at its ends, until
  // the work is spent; false when cancelled (a is then unchanged).
  bool perturbPiece() {
    total_ = measure();
    for (std::int32_t q : {0, 1, 2, n_ - 3, n_ - 2, n_ - 1})
      if (q >= 0 && q < n_) push(order_[q]);
    if (!search()) return false;
    return perturb();
  }

  // The sequence as it stands into a.
  void save() {
    a_.order = order_;
    a_.state = state_;
    a_.drift = std::max(a_.drift, std::fabs(total_ - measure()));
  }

  // Perturbation until the work is spent, then the answer into a; false when cancelled.
  bool perturb() {
    const long long every = std::max<long long>(20000, 400LL * n_);  // steps between restates
    long long nextRestate = budget_.used() + every;
    while (budget_.used() < stop_) {
      if (!kick()) {
        if (!budget_.spend(1)) return false;
        continue;
      }
      if (!budget_.spend(8)) return false;
      if (budget_.used() >= nextRestate) {
        if (!restate()) return false;
        nextRestate = budget_.used() + every;
      }
    }
    if (!restate()) return false;
    save();
    return true;
  }

 private:
  // A move that shortens the travel by less than this (mm) is no gain: rounding cannot cycle.
  static constexpr double Gain = 1e-4;
  // Moves shift at most this many units of the sequence. The descent from the nearest-first
  // order needs long reversals: a large drawing's order leaves long defects that only they mend.
  static constexpr std::int32_t MaxSpan = 500000;
  // Moving a unit in the sequence costs a step, beyond this many in one move a quarter of one.
  static constexpr std::int32_t ShortShift = 1024;
  // With nesting, a move reverses at most this many units and passes at most MaxNestedSpan:
  // the rules are checked for the units of the run (a long reversed run seldom keeps them).
  static constexpr std::int32_t MaxNestedRun = 1000;
  static constexpr std::int32_t MaxNestedSpan = 200000;
  // A closed unit is tried at each vertex when it has at most this many.
  static constexpr std::int32_t MaxVertices = 64;
  // The double bridge about a unit and its neighbour: the two at most this far apart in the
  // sequence, the run moved at most KickRun* long. The double bridge at random: the run moved
  // and the run it passes each at most KickLocal* long. The longer runs serve groups of up to
  // KickUnits units, where the work allows many kicks for each unit and longer runs rebuild
  // more of the sequence; the shorter ones cost less and serve larger groups.
  static constexpr std::int32_t KickReach = 3000;
  static constexpr std::int32_t KickUnits = 200000;
  static constexpr std::int32_t KickRunLong = 500, KickRunShort = 150;
  static constexpr std::int32_t KickLocalLong = 400, KickLocalShort = 100;
  // The states chosen along a window: all of a unit's up to this many.
  static constexpr std::int32_t WindowStates = 16;

  // A circle about the vertices of a closed unit.
  struct Ball {
    Pt c{0.0f, 0.0f};
    double r = 0.0;
  };

  enum Op : std::uint8_t { Reverse, Rotate, State };
  struct Change {
    Op op;
    std::int32_t a, b, c;
  };

  struct Best {
    double delta = -Gain;
    int kind = 0;  // 0 none, 1 reverse i..j, 2 move i, k after j, 3 enter i at state rot,
                   // 4 rotate i..k-1 so that j comes first, 7 reverse i..j with the unit at j
                   // entered at state rot and the one at i at state k (-1: as it is)
    std::int32_t i = 0, j = 0, k = 0;
    bool reversed = false;
    std::int32_t rot = -1;  // a closed unit moved alone: its new entry, or -1
  };

  // ---- the sequence

  Pt outAt(std::int32_t q) const { return q < 0 ? p_.from : out_[order_[q]]; }
  Pt inAt(std::int32_t q) const { return in_[order_[q]]; }
  bool open(std::int32_t q) const { return p_.kind[order_[q]] == Kind::Open; }
  // Entry and exit of the unit at q when its run is reversed.
  Pt revIn(std::int32_t q) const { return open(q) ? out_[order_[q]] : in_[order_[q]]; }
  Pt revOut(std::int32_t q) const { return open(q) ? in_[order_[q]] : out_[order_[q]]; }
  // The entry at position q; after the last unit, the anchor of a piece.
  Pt nextIn(std::int32_t q) const { return q < n_ ? inAt(q) : p_.to; }
  // The travel into position q (after the last unit: to the anchor of a piece, else nothing).
  double link(std::int32_t q) const { return q >= n_ && !p_.anchored ? 0.0 : dist(outAt(q - 1), nextIn(q)); }
  double to(Pt from, std::int32_t q) const { return q >= n_ && !p_.anchored ? 0.0 : dist(from, nextIn(q)); }

  double measure() const {
    double sum = 0.0;
    for (std::int32_t q = 0; q <= n_; ++q) sum += link(q);
    return sum;
  }

  void setState(std::int32_t u, std::int32_t s) {
    if (logging_) log_.push_back(Change{State, u, state_[u], 0});
    state_[u] = s;
    in_[u] = p_.entry(u, s), out_[u] = p_.exit(u, s);
  }

  void reverse(std::int32_t i, std::int32_t j) {
    if (logging_) log_.push_back(Change{Reverse, i, j, 0});
    std::reverse(order_.begin() + i, order_.begin() + j + 1);
    for (std::int32_t q = i; q <= j; ++q) {
      const std::int32_t u = order_[q];
      pos_[u] = q;
      if (p_.kind[u] == Kind::Open) {
        state_[u] ^= 1;
        std::swap(in_[u], out_[u]);
      }
    }
    markKept(i, j + 1);
    shift(j - i + 1);
  }

  // The units first .. last-1 rotated so that the one at middle comes first.
  void rotate(std::int32_t first, std::int32_t middle, std::int32_t last) {
    if (logging_) log_.push_back(Change{Rotate, first, middle, last});
    std::rotate(order_.begin() + first, order_.begin() + middle, order_.begin() + last);
    for (std::int32_t q = first; q < last; ++q) pos_[order_[q]] = q;
    markKept(first, last);
    shift(last - first);
  }

  // Counts the work of moving m units in the sequence: a step a unit, but beyond the first
  // ShortShift units a quarter of one (a long run is reversed or rotated in one sweep through
  // memory, far cheaper per unit than the looks at candidate moves a step stands for).
  void shift(std::int32_t m) {
    if (m <= ShortShift) {
      budget_.spend(m);
      return;
    }
    shifted_ += m - ShortShift;
    budget_.spend(ShortShift + (shifted_ >> 2));
    shifted_ &= 3;
  }

  void undo(std::size_t mark) {
    logging_ = false;
    while (log_.size() > mark) {
      const Change c = log_.back();
      log_.pop_back();
      if (c.op == Reverse) reverse(c.a, c.b);
      else if (c.op == Rotate) rotate(c.a, c.a + (c.c - c.b), c.c);
      else setState(c.a, c.b);
    }
  }

  // ---- rules

  // Some unit of `outer` lists of the unit u lies at positions lo..hi.
  bool outerWithin(std::int32_t u, std::int32_t lo, std::int32_t hi) const {
    for (std::uint32_t k = p_.ofirst[u]; k < p_.ofirst[u + 1]; ++k) {
      const std::int32_t q = pos_[p_.outer[k]];
      if (q >= lo && q <= hi) return true;
    }
    return false;
  }
  bool innerWithin(std::int32_t u, std::int32_t lo, std::int32_t hi) const {
    for (std::uint32_t k = p_.ifirst[u]; k < p_.ifirst[u + 1]; ++k) {
      const std::int32_t q = pos_[p_.inner[k]];
      if (q >= lo && q <= hi) return true;
    }
    return false;
  }

  // The run i..j may stand reversed (with nesting: no unit of it would come before one of its
  // outer units); `inside` gets what the links within the run change by. A unit that may not
  // run backwards (a text, a contour of fixed direction) keeps its sense in a reversed run, so
  // the links at its sides change; a link between two units that may run either way stays as
  // long.
  bool reversible(std::int32_t i, std::int32_t j, double& inside) const {
    inside = 0.0;
    if (j - i > (nested_ ? MaxNestedRun : MaxSpan)) return false;
    if (!kept_.empty()) {
      // Only the links at such units change: they are found in the bits of their positions.
      checked_ += (j - i) / 64 + 1;
      for (std::int32_t w = i >> 6; w <= j >> 6; ++w) {
        std::uint64_t bits = kept_[static_cast<std::size_t>(w)];
        if (w == i >> 6) bits &= ~0ULL << (i & 63);
        if (w == j >> 6 && (j & 63) != 63) bits &= (1ULL << ((j & 63) + 1)) - 1;
        while (bits) {
          const std::int32_t q = (w << 6) + std::countr_zero(bits);
          bits &= bits - 1;
          ++checked_;
          // The link before q unless the unit before keeps its sense too (then it was counted
          // with that one), and the link after q.
          if (q > i && !keeps(q - 1)) inside += dist(revOut(q), revIn(q - 1)) - dist(outAt(q - 1), inAt(q));
          if (q < j) inside += dist(revOut(q + 1), revIn(q)) - dist(outAt(q), inAt(q + 1));
        }
      }
    }
    if (!nested_) return true;
    checked_ += j - i + 1;
    for (std::int32_t q = i; q <= j; ++q)
      if (outerWithin(order_[q], i, j)) return false;
    return true;
  }

  // The unit at q keeps its sense in a reversed run.
  bool keeps(std::int32_t q) const { return (kept_[static_cast<std::size_t>(q) >> 6] >> (q & 63)) & 1; }
  // The bits of positions first .. last-1 after a change there.
  void markKept(std::int32_t first, std::int32_t last) {
    if (kept_.empty()) return;
    for (std::int32_t q = first; q < last; ++q) {
      std::uint64_t& word = kept_[static_cast<std::size_t>(q) >> 6];
      const std::uint64_t bit = 1ULL << (q & 63);
      word = fixedSense_[static_cast<std::size_t>(order_[q])] ? word | bit : word & ~bit;
    }
  }

  // The units i..j may move past the units a..b (a run after them, or before).
  bool mayPass(std::int32_t i, std::int32_t j, std::int32_t a, std::int32_t b) const {
    if (!nested_) return true;
    if (b - a > MaxNestedSpan) return false;
    checked_ += j - i + 1;
    if (a > j) {
      for (std::int32_t q = i; q <= j; ++q)
        if (outerWithin(order_[q], a, b)) return false;
      return true;
    }
    // Moving in front of a..b: none of those may belong before one of i..j.
    long long inners = 0;
    for (std::int32_t q = i; q <= j; ++q) inners += p_.ifirst[order_[q] + 1] - p_.ifirst[order_[q]];
    checked_ += std::min<long long>(inners, b - a + 1);
    if (inners <= 2LL * (b - a + 1)) {
      for (std::int32_t q = i; q <= j; ++q)
        if (innerWithin(order_[q], a, b)) return false;
      return true;
    }
    for (std::int32_t q = a; q <= b; ++q)
      if (outerWithin(order_[q], i, j)) return false;
    return true;
  }

  // ---- moves

  void tryReverse(std::int32_t i, std::int32_t j, Best& best) const {
    if (i < 0 || j >= n_ || i > j) return;
    const double delta = dist(outAt(i - 1), revIn(j)) + to(revOut(i), j + 1) - link(i) - link(j + 1);
    double inside = 0.0;
    if (delta < best.delta && reversible(i, j, inside) && delta + inside < best.delta)
      best = Best{delta + inside, 1, i, j, 0, false, -1};
    if (i == j) return;
    // A closed unit at either end of the reversed run may be entered anew to suit its new
    // neighbour: the unit at j comes first, between the exit before i and the unit at j - 1;
    // the unit at i comes last, between the unit at i + 1 and the entry after j.
    const Pt before = outAt(i - 1), firstNext = revIn(j - 1), lastPrev = revOut(i + 1);
    const bool end = j + 1 >= n_ && !p_.anchored;
    const Pt after = end ? lastPrev : nextIn(j + 1);
    const double firstNow = dist(before, revIn(j)) + dist(revOut(j), firstNext);
    const double lastNow = dist(lastPrev, revIn(i)) + (end ? 0.0 : dist(revOut(i), after));
    const double firstLeast = reentry(j, before, firstNext, false, firstNow);
    // Two units alone: the link between them would change twice; only the first is entered anew.
    const bool two = j == i + 1;
    const double lastLeast = two ? lastNow : reentry(i, lastPrev, after, end, lastNow);
    if (delta - (firstNow - firstLeast) - (lastNow - lastLeast) >= best.delta) return;
    std::int32_t firstState = -1, lastState = -1;
    const double firstCost = bestEntry(j, before, firstNext, false, firstNow, firstState);
    const double lastCost = two ? lastNow : bestEntry(i, lastPrev, after, end, lastNow, lastState);
    const double turned = delta - (firstNow - firstCost) - (lastNow - lastCost);
    if (turned < best.delta && (firstState >= 0 || lastState >= 0) && reversible(i, j, inside) &&
        turned + inside < best.delta)
      best = Best{turned + inside, 7, i, j, lastState, false, firstState};
  }

  // The least travel through a closed unit at q entered between a and b (b not counted when
  // `end`) that its ball allows; `now` when it is not closed or has too many vertices.
  double reentry(std::int32_t q, Pt a, Pt b, bool end, double now) const {
    const std::int32_t u = order_[q];
    if (p_.kind[u] != Kind::Closed || p_.vertices(u) > MaxVertices) return now;
    const Ball& ball = balls_[u];
    return std::min(now, std::max(0.0, dist(a, ball.c) - ball.r) + (end ? 0.0 : std::max(0.0, dist(ball.c, b) - ball.r)));
  }

  // The least travel through the closed unit at q entered between a and b, and the vertex
  // (-1 when none does better than `now`).
  double bestEntry(std::int32_t q, Pt a, Pt b, bool end, double now, std::int32_t& state) const {
    state = -1;
    const std::int32_t u = order_[q];
    if (p_.kind[u] != Kind::Closed || p_.vertices(u) > MaxVertices) return now;
    double least = now - Gain;
    for (std::int32_t s = 0; s < p_.vertices(u); ++s) {
      const Pt v = p_.entry(u, s);
      const double d = dist(a, v) + (end ? 0.0 : dist(v, b));
      if (d < least) least = d, state = s;
    }
    checked_ += p_.vertices(u);
    return state >= 0 ? least : now;
  }

  // A run of the sequence that a move may take out: positions i .. last.
  struct Run {
    std::int32_t i, k, last;
    double cut;   // what taking it out saves
    bool single;  // a closed unit alone, to be entered where it suits
  };

  bool makeRun(std::int32_t i, std::int32_t k, Run& r) const {
    if (i < 0 || i + k > n_) return false;
    r.i = i, r.k = k, r.last = i + k - 1;
    r.cut = link(i) + link(r.last + 1) - to(outAt(i - 1), r.last + 1);
    const std::int32_t u = order_[i];
    r.single = k == 1 && p_.kind[u] == Kind::Closed && p_.vertices(u) <= MaxVertices;
    return true;
  }

  // The run r to stand between positions j and j + 1.
  void tryMove(const Run& r, std::int32_t j, Best& best) const {
    if (r.cut < -best.delta) return;  // no place can make up for it
    if ((j >= r.i - 1 && j <= r.last) || j < -1 || j >= n_ || std::abs(j - r.i) > MaxSpan) return;
    const Pt a = outAt(j);
    const bool end = j + 1 >= n_ && !p_.anchored;
    const Pt b = end ? a : nextIn(j + 1);
    const double gap = end ? 0.0 : dist(a, b);
    const double base = -gap - r.cut;
    double forward = dist(a, inAt(r.i)) + (end ? 0.0 : dist(outAt(r.last), b)) + base;
    std::int32_t rot = -1;
    if (r.single) {
      // A closed unit goes in at the vertex that suits its new place; its ball bounds the gain.
      const std::int32_t u = order_[r.i];
      const Ball& ball = balls_[u];
      const double low = std::max(0.0, dist(a, ball.c) - ball.r) + (end ? 0.0 : std::max(0.0, dist(ball.c, b) - ball.r));
      if (low + base < std::min(forward, best.delta)) {
        for (std::int32_t s = 0; s < p_.vertices(u); ++s) {
          const Pt v = p_.entry(u, s);
          const double d = dist(a, v) + (end ? 0.0 : dist(v, b)) + base;
          if (d < forward) forward = d, rot = s;
        }
      }
    }
    const bool after = j > r.last;
    if (forward < best.delta) {
      if (after ? mayPass(r.i, r.last, r.last + 1, j) : mayPass(r.i, r.last, j + 1, r.i - 1))
        best = Best{forward, 2, r.i, j, r.k, false, rot};
    }
    if (r.k == 1 && !open(r.i)) return;  // reversed, a lone unit is the same
    const double backward = dist(a, revIn(r.last)) + (end ? 0.0 : dist(revOut(r.i), b)) + base;
    double inside = 0.0;
    if (backward < best.delta && reversible(r.i, r.last, inside) && backward + inside < best.delta) {
      if (after ? mayPass(r.i, r.last, r.last + 1, j) : mayPass(r.i, r.last, j + 1, r.i - 1))
        best = Best{backward + inside, 2, r.i, j, r.k, true, -1};
    }
  }

  // A closed unit at q entered at the vertex nearest the way from its predecessor to its
  // successor.
  void tryEnter(std::int32_t q, Best& best) const {
    const std::int32_t u = order_[q];
    if (p_.kind[u] != Kind::Closed || p_.vertices(u) > MaxVertices) return;
    const Pt a = outAt(q - 1);
    const double now = dist(a, in_[u]) + to(in_[u], q + 1);
    for (std::int32_t s = 0; s < p_.vertices(u); ++s) {
      const Pt v = p_.entry(u, s);
      const double delta = dist(a, v) + to(v, q + 1) - now;
      if (delta < best.delta) best = Best{delta, 3, q, 0, 0, false, s};
    }
  }


  // Segment insertion (a sequential 3-opt move): the run that begins at a neighbour c of u goes
  // right after u, in front of u's successor b, and ends with a neighbour of b; or, mirrored, the
  // run that ends at a neighbour of u goes right before u. Returns the number of tries.
  int trySwap(std::int32_t i, Best& best) const {
    int tries = 0;
    const std::int32_t u = order_[i];
    if (i + 2 < n_) {
      const std::int32_t b = order_[i + 1];
      const double removed = link(i + 1);
      for (int x = 0; x < near_.k(); ++x) {
        const std::int32_t c = near_.at(u, x);
        if (c < 0 || near_.distance(u, x) >= removed) break;
        const std::int32_t j = pos_[c];
        if (j <= i + 1 || j - i > MaxSpan) continue;
        const double added = dist(out_[u], in_[c]);
        const double open = removed - added + link(j);
        for (int y = 0; y < near_.k(); ++y) {
          const std::int32_t w = near_.at(b, y);
          if (w < 0 || near_.distance(b, y) >= open) break;
          const std::int32_t q = pos_[w];
          ++tries;
          if (q < j || q - i > MaxSpan) continue;
          const double delta = added + dist(out_[w], in_[b]) + to(outAt(j - 1), q + 1) - removed - link(j) - link(q + 1);
          if (delta < best.delta && mayPass(j, q, i + 1, j - 1)) best = Best{delta, 4, i + 1, j, q + 1, false, -1};
        }
      }
    }
    if (i >= 2) {
      const std::int32_t a = order_[i - 1];
      const double removed = link(i);
      for (int x = 0; x < near_.k(); ++x) {
        const std::int32_t c = near_.at(u, x);
        if (c < 0 || near_.distance(u, x) >= removed) break;
        const std::int32_t j = pos_[c];
        if (j >= i - 1 || i - j > MaxSpan) continue;
        const double added = dist(out_[c], in_[u]);
        const double open = removed - added + link(j + 1);
        for (int y = 0; y < near_.k(); ++y) {
          const std::int32_t w = near_.at(a, y);
          if (w < 0 || near_.distance(a, y) >= open) break;
          const std::int32_t q = pos_[w];
          ++tries;
          if (q > j || i - q > MaxSpan) continue;
          const double delta = added + dist(out_[a], in_[w]) + dist(outAt(q - 1), inAt(j + 1)) - removed - link(j + 1) - link(q);
          if (delta < best.delta && mayPass(q, j, j + 1, i - 1)) best = Best{delta, 4, q, j + 1, i, false, -1};
        }
      }
    }
    return tries;
  }

  // Moves positions i..i+k-1 to stand after position j (outside them), reversed when asked.
  void move(std::int32_t i, std::int32_t k, std::int32_t j, bool reversed) {
    std::int32_t first = 0;
    if (j >= i + k) {
      rotate(i, i + k, j + 1);
      first = j - k + 1;
      touch(i);
    } else {
      rotate(j + 1, i, i + k);
      first = j + 1;
      touch(i + k);
    }
    if (reversed) reverse(first, first + k - 1);
    touch(first), touch(first + k - 1);
  }

  void touch(std::int32_t q) {
    if (q >= 0 && q < n_) touched_.push_back(order_[q]);
  }

  // Tries the moves around unit u; true when one was made.
  bool improve(std::int32_t u) {
    const std::int32_t i = pos_[u];
    Best best;
    tryReverse(i, i, best);
    tryEnter(i, best);
    // The runs of one to three units that begin or end at u.
    Run runs[5];
    int nruns = 0;
    for (std::int32_t k = 1; k <= 3; ++k) {
      if (makeRun(i, k, runs[nruns])) ++nruns;
      if (k > 1 && makeRun(i - k + 1, k, runs[nruns])) ++nruns;
    }
    // A move that helps joins u to a neighbour nearer than what it gives up: a link at u (2-opt)
    // or what taking a run out saves (Or-opt); the neighbours come nearest first.
    double reach = std::max(link(i), link(i + 1));
    for (int r = 0; r < nruns; ++r) reach = std::max(reach, runs[r].cut);
    int tried = 0;
    for (int nb = 0; nb < near_.k(); ++nb) {
      const std::int32_t c = near_.at(u, nb);
      if (c < 0 || near_.distance(u, nb) > reach) break;
      ++tried;
      const std::int32_t j = pos_[c];
      // 2-opt: u and c become neighbours in the sequence.
      if (j > i) {
        tryReverse(i + 1, j, best);
        tryReverse(i, j - 1, best);
      } else {
        tryReverse(j + 1, i, best);
        tryReverse(j, i - 1, best);
      }
      // Or-opt: runs that begin or end at u go next to c.
      for (int r = 0; r < nruns; ++r) {
        tryMove(runs[r], j, best);
        tryMove(runs[r], j - 1, best);
      }
    }
    // Segment insertion would undo a perturbation at once; it serves the plain descent only.
    const int swaps = swaps_ ? trySwap(i, best) : 0;
    budget_.spend(2 + 16 * tried + 4 * swaps + checked_ / 4);
    checked_ = 0;
    if (best.kind == 0) return false;
    touched_.clear();
    if (best.kind == 1 || best.kind == 7) {
      if (best.kind == 7) {
        if (best.rot >= 0) setState(order_[best.j], best.rot);
        if (best.k >= 0) setState(order_[best.i], best.k);
      }
      reverse(best.i, best.j);
      touch(best.i - 1), touch(best.i), touch(best.j), touch(best.j + 1);
    } else if (best.kind == 2) {
      if (best.rot >= 0) setState(order_[best.i], best.rot);
      touch(best.i - 1);
      move(best.i, best.k, best.j, best.reversed);
    } else if (best.kind == 3) {
      setState(order_[best.i], best.rot);
      touch(best.i - 1), touch(best.i), touch(best.i + 1);
    } else {
      rotate(best.i, best.j, best.k);
      const std::int32_t turn = best.i + best.k - best.j;
      touch(best.i - 1), touch(best.i), touch(turn - 1), touch(turn), touch(best.k - 1), touch(best.k);
    }
    total_ += best.delta;
    for (std::int32_t t : touched_) {
      for (std::int32_t d = -1; d <= 1; ++d) {
        const std::int32_t q = pos_[t] + d;
        if (q >= 0 && q < n_) push(order_[q]);
      }
    }
    return true;
  }

  void push(std::int32_t u) {
    if (queued_[u]) return;
    queued_[u] = 1;
    queue_.push_back(u);
  }

  // Works through the queue until it is empty or the work is spent; false when cancelled.
  bool search() {
    std::size_t head = 0;
    while (head < queue_.size()) {
      if (budget_.used() >= stop_) break;
      const std::int32_t u = queue_[head++];
      queued_[u] = 0;
      improve(u);
      if (budget_.cancelled()) return false;
      if (head > 4096 && head * 2 > queue_.size()) {
        queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(head));
        head = 0;
      }
    }
    for (std::size_t k = head; k < queue_.size(); ++k) queued_[queue_[k]] = 0;
    queue_.clear();
    return !budget_.cancelled();
  }

  // The states of all units chosen anew along the sequence; the units that changed are looked
  // at again.
  bool restate() {
    const double measured = measure();
    a_.drift = std::max(a_.drift, std::fabs(total_ - measured));
    Answer now{order_, state_};
    const double after = chooseStates(p_, now);
    budget_.spend(4LL * n_);
    bool changed = false;
    for (std::int32_t u = 0; u < n_; ++u)
      if (now.state[u] != state_[u]) {
        // An open unit turned as a run of one: its in and out swap.
        setState(u, now.state[u]);
        for (std::int32_t d = -1; d <= 1; ++d) {
          const std::int32_t q = pos_[u] + d;
          if (q >= 0 && q < n_) push(order_[q]);
        }
        changed = true;
      }
    total_ = changed ? after : measured;
    return search();
  }

  // The best states for positions lo..hi, between the exit before lo and the entry after hi as
  // they stand (a shortest path through the layers of states); the states that change are
  // set, the travel updated.
  void chooseWindow(std::int32_t lo, std::int32_t hi) {
    lo = std::max(lo, 0), hi = std::min(hi, n_ - 1);
    if (lo > hi) return;
    const std::size_t len = static_cast<std::size_t>(hi - lo + 1);
    window_.first.assign(len + 1, 0);
    window_.states.clear();
    for (std::size_t q = 0; q < len; ++q) {
      window_.first[q] = static_cast<std::uint32_t>(window_.states.size());
      const std::int32_t u = order_[lo + static_cast<std::int32_t>(q)];
      const std::int32_t m = p_.states(u);
      if (m <= WindowStates) {
        for (std::int32_t s = 0; s < m; ++s) window_.states.push_back(s);
      } else {
        window_.states.push_back(state_[u]);
      }
    }
    window_.first[len] = static_cast<std::uint32_t>(window_.states.size());
    window_.back.assign(window_.states.size(), 0);
    std::vector<double>& cost = window_.cost;
    std::vector<double>& next = window_.next;
    cost.assign(1, 0.0);
    Pt prevOut[1] = {outAt(lo - 1)};
    double old = 0.0;
    for (std::int32_t q = lo; q <= hi + 1 && q <= n_; ++q) old += link(q);
    for (std::size_t q = 0; q < len; ++q) {
      const std::int32_t u = order_[lo + static_cast<std::int32_t>(q)];
      const std::int32_t was = q ? order_[lo + static_cast<std::int32_t>(q) - 1] : -1;
      next.assign(window_.first[q + 1] - window_.first[q], INFINITY);
      for (std::uint32_t k = window_.first[q]; k < window_.first[q + 1]; ++k) {
        const Pt in = p_.entry(u, window_.states[k]);
        double best = INFINITY;
        std::uint8_t from = 0;
        if (q == 0) {
          best = dist(prevOut[0], in);
        } else {
          for (std::uint32_t t = window_.first[q - 1]; t < window_.first[q]; ++t) {
            const double c = cost[t - window_.first[q - 1]] + dist(p_.exit(was, window_.states[t]), in);
            if (c < best) best = c, from = static_cast<std::uint8_t>(t - window_.first[q - 1]);
          }
        }
        next[k - window_.first[q]] = best;
        window_.back[k] = from;
      }
      cost.swap(next);
    }
    // Close with the link into hi + 1.
    const std::int32_t last = order_[hi];
    std::uint32_t k = window_.first[len - 1];
    double best = INFINITY;
    for (std::uint32_t t = window_.first[len - 1]; t < window_.first[len]; ++t) {
      const double c = cost[t - window_.first[len - 1]] + (hi + 1 < n_ || p_.anchored ? dist(p_.exit(last, window_.states[t]), nextIn(hi + 1)) : 0.0);
      if (c < best) best = c, k = t;
    }
    budget_.spend(static_cast<long long>(window_.states.size()) * 4);
    if (!(best < old - Gain)) return;
    for (std::size_t q = len; q-- > 0;) {
      const std::int32_t u = order_[lo + static_cast<std::int32_t>(q)];
      if (window_.states[k] != state_[u]) {
        setState(u, window_.states[k]);
        push(u);
      }
      if (q > 0) k = window_.first[q - 1] + window_.back[k];
    }
    total_ += best - old;
  }

  // A double bridge, every other time around a random unit and one of its neighbours (so that
  // the two come together), else at a random place with short runs; the states of the units
  // next to the new links are chosen anew, the local search repairs the rest, and the change is
  // kept only when the travel got shorter. False when no change was tried.
  bool kick() {
    if (n_ < 8) return false;
    std::int32_t i = 0, j = 0, l = 0;
    local_ = !local_;
    if (local_) {
      i = random_.below(n_ - 3);
      j = i + 2 + random_.below(std::min(kickLocal_, n_ - i - 2));
      l = 1 + random_.below(std::min(kickLocal_, n_ - j));
    } else {
      const std::int32_t u = random_.below(n_);
      const std::int32_t c = near_.at(u, random_.below(std::min(near_.k(), 5)));
      if (c < 0) return false;
      i = pos_[u], j = pos_[c];
      if (i > j) std::swap(i, j);
      if (j - i < 2 || j - i > KickReach) return false;
      l = 1 + random_.below(std::min(kickRun_, n_ - j));
    }
    // ... i | i+1 .. j-1 | j .. j+l-1 | j+l ...  becomes  ... i | j .. j+l-1 | i+1 .. j-1 | j+l ...
    // With nesting the moved run is shortened until it may pass.
    while (l > 1 && !mayPass(j, j + l - 1, i + 1, j - 1)) l /= 2;
    if (!mayPass(j, j + l - 1, i + 1, j - 1)) return false;
    const double before = total_;
    const double was = link(i + 1) + link(j) + link(j + l);
    logging_ = true;
    swaps_ = false;
    log_.clear();
    rotate(i + 1, j, j + l);
    total_ += link(i + 1) + link(i + l + 1) + link(j + l) - was;
    for (std::int32_t q : {i, i + 1, i + l, i + l + 1, j + l - 1, j + l})
      if (q >= 0 && q < n_) push(order_[q]);
    chooseWindow(i - 2, i + 3), chooseWindow(i + l - 2, i + l + 3), chooseWindow(j + l - 3, j + l + 2);
    if (!search()) return true;
    if (total_ > before - 1e-7) {
      undo(0);
      total_ = before;
    }
    logging_ = false;
    swaps_ = true;
    log_.clear();
    return true;
  }

  const Problem& p_;
  const Neighbours& near_;
  Answer& a_;
  Budget& budget_;
  const bool nested_;
  long long stop_ = 0;
  std::int32_t n_;
  std::vector<std::int32_t> order_, state_, pos_;
  const std::int32_t kickRun_, kickLocal_;  // the longest runs of the double bridges
  std::vector<Pt> in_, out_;
  std::vector<Ball> balls_;
  double total_ = 0.0;
  std::vector<std::int32_t> queue_;
  std::vector<std::uint8_t> queued_;
  std::vector<std::int32_t> touched_;
  std::vector<Change> log_;
  mutable long long checked_ = 0;  // units looked at by the rules since the last count
  bool logging_ = false;
  std::int64_t shifted_ = 0;  // units moved and not counted yet
  std::vector<std::uint64_t> kept_;  // a bit per position: its unit keeps its sense in a reversed
                                     // run (empty when no unit does)
  std::vector<std::uint8_t> fixedSense_;  // the same per unit
  bool local_ = false;  // the next double bridge is one at random
  bool swaps_ = true;  // segment insertion is tried (not after a perturbation: it would undo it)
  Random random_;
  struct {
    std::vector<std::uint32_t> first;
    std::vector<std::int32_t> states;
    std::vector<std::uint8_t> back;
    std::vector<double> cost, next;
  } window_;
};

// The order of a changed to keep the rules of nesting: a unit that comes before some of its
// inner units waits until the last of them has come; or, pulled forward, inner units that
// come after their outer one move to stand right before it.
void keepNesting(const Problem& p, Answer& a, bool pull) {
  const std::size_t n = static_cast<std::size_t>(p.size());
  // Forward: each unit waits for its inner ones. Pulled: the same on the reversed order, each
  // unit waiting for its outer ones.
  const std::vector<std::uint32_t>& waitFirst = pull ? p.ofirst : p.ifirst;
  const std::vector<std::uint32_t>& tellFirst = pull ? p.ifirst : p.ofirst;
  const std::vector<std::int32_t>& tell = pull ? p.inner : p.outer;
  std::vector<std::uint32_t> left(n);  // units waited for, not placed yet
  for (std::size_t u = 0; u < n; ++u) left[u] = waitFirst[u + 1] - waitFirst[u];
  std::vector<std::uint8_t> waiting(n, 0);
  std::vector<std::int32_t> order, ready;
  order.reserve(n);
  for (std::size_t q = 0; q < n; ++q) {
    const std::int32_t u = a.order[pull ? n - 1 - q : q];
    if (left[static_cast<std::size_t>(u)] > 0) {
      waiting[static_cast<std::size_t>(u)] = 1;
      continue;
    }
    ready.push_back(u);
    while (!ready.empty()) {
      const std::int32_t v = ready.back();
      ready.pop_back();
      order.push_back(v);
      for (std::uint32_t k = tellFirst[static_cast<std::size_t>(v)]; k < tellFirst[static_cast<std::size_t>(v) + 1]; ++k) {
        const std::size_t o = static_cast<std::size_t>(tell[k]);
        if (--left[o] == 0 && waiting[o]) ready.push_back(tell[k]);
      }
    }
  }
  if (order.size() != n) return;
  if (pull) std::reverse(order.begin(), order.end());
  a.order.swap(order);
}

// The perturbation of a large group in pieces of its sequence, each on a thread of its own
// (as many at once as the machine has). A piece lies between two units that stay as they are
// during the round: it starts where the one before it is left and goes on to where the one
// after it is entered, so that every piece made shorter makes the whole shorter. The pieces,
// their work and their seeds depend only on the group, so the result does not depend on the
// machine. The caller's budget counts each round's work; the pieces on the caller's thread poll
// Escape, and a cancel there stops the others.
bool perturbInPieces(const Problem& p, const Neighbours& near, Answer& a, Budget& budget, long long work,
                     const Pieces& split) {
  const std::int32_t n = p.size();
  const std::int32_t pieces = std::clamp(n / split.units, 2, MaxPieces);
  const std::size_t threads = std::clamp<std::size_t>(split.threads ? split.threads : std::thread::hardware_concurrency(), 1,
                                                      static_cast<std::size_t>(pieces));
  const long long start = budget.used();
  std::vector<std::int32_t> pieceOf(static_cast<std::size_t>(n)), localOf(static_cast<std::size_t>(n));
  std::vector<std::vector<std::int32_t>> units(static_cast<std::size_t>(pieces));
  std::vector<Answer> results(static_cast<std::size_t>(pieces));
  std::vector<long long> used(static_cast<std::size_t>(pieces));
  std::vector<double> gain(static_cast<std::size_t>(pieces));
  std::vector<std::uint8_t> failed(static_cast<std::size_t>(pieces));
  for (int round = 0; round < Rounds; ++round) {
    const long long left = work - (budget.used() - start);
    if (left <= 0) break;
    const long long roundWork = left / (Rounds - round);
    // Piece k: positions first[k] .. first[k + 1] - 2, the unit at first[k + 1] - 1 staying
    // (the last piece runs to the end).
    const std::int32_t len = n / pieces;
    std::vector<std::int32_t> first(static_cast<std::size_t>(pieces) + 1);
    for (std::int32_t k = 0; k < pieces; ++k)
      first[k] = k == 0 ? 0 : k * len + static_cast<std::int32_t>(static_cast<long long>(len) * round / Rounds);
    first[pieces] = n + 1;
    std::fill(pieceOf.begin(), pieceOf.end(), -1);
    for (std::int32_t k = 0; k < pieces; ++k) {
      std::vector<std::int32_t>& mine = units[k];
      mine.clear();
      for (std::int32_t q = first[k]; q < first[k + 1] - 1; ++q) {
        const std::int32_t u = a.order[q];
        pieceOf[u] = k, localOf[u] = static_cast<std::int32_t>(mine.size());
        mine.push_back(u);
      }
    }
    std::atomic<bool> stop{false};
    // The pieces on the caller's thread show the progress of the round: the others, as many,
    // are about as far. Only the caller's thread counts what its pieces did.
    const long long roundStart = budget.used();
    long long callerDone = 0;
    // Piece k on the caller's thread (t == 0) or another.
    auto one = [&](std::int32_t k, bool caller) {
      try {
        const std::vector<std::int32_t>& mine = units[k];
        Problem sub;
        const std::int32_t before = first[k] - 1, after = first[k + 1] - 1;
        sub.from = before < 0 ? p.from : p.exit(a.order[before], a.state[a.order[before]]);
        if (after < n) sub.anchored = true, sub.to = p.entry(a.order[after], a.state[a.order[after]]);
        Answer part;
        for (std::size_t v = 0; v < mine.size(); ++v) {
          const std::int32_t u = mine[v];
          sub.kind.push_back(p.kind[u]), sub.in.push_back(p.in[u]), sub.out.push_back(p.out[u]);
          sub.vfirst.push_back(static_cast<std::uint32_t>(sub.vtx.size()));
          sub.vtx.insert(sub.vtx.end(), p.vtx.begin() + p.vfirst[u], p.vtx.begin() + p.vfirst[u + 1]);
          part.order.push_back(static_cast<std::int32_t>(v)), part.state.push_back(a.state[u]);
        }
        sub.vfirst.push_back(static_cast<std::uint32_t>(sub.vtx.size()));
        gain[k] = 0.0;
        if (mine.size() >= 8) {
          const double was = travel(sub, part);
          const Neighbours subNear(near, mine, pieceOf, k, localOf);
          const long long share = roundWork * static_cast<long long>(mine.size()) / n;
          const long long scale = static_cast<long long>(threads), shown = caller ? roundStart + callerDone * scale : 0;
          Budget own = budget.piece(share, stop, caller, shown, scale, roundStart + roundWork);
          Tour tour(sub, subNear, part, own, share, false, static_cast<std::uint64_t>(round * MaxPieces + k + 1));
          tour.perturbPiece();
          used[k] = own.used();
          if (caller) callerDone += used[k];
          gain[k] = was - travel(sub, part);
        }
        results[k] = std::move(part);
      } catch (const std::bad_alloc&) {
        failed[k] = 1;
      }
    };
    std::fill(failed.begin(), failed.end(), 0);
    std::fill(used.begin(), used.end(), 0);
    const double was = travel(p, a);
    auto share = [&](std::size_t t) {
      for (std::size_t k = t; k < static_cast<std::size_t>(pieces); k += threads) one(static_cast<std::int32_t>(k), t == 0);
    };
    sideBySide(threads, share);
    if (std::find(failed.begin(), failed.end(), 1) != failed.end()) throw std::bad_alloc();
    if (stop.load()) {
      budget.cancel();
      return false;
    }
    long long spent = 0;
    double gained = 0.0;
    for (std::int32_t k = 0; k < pieces; ++k) {
      const std::vector<std::int32_t>& mine = units[k];
      const Answer& part = results[k];
      for (std::size_t v = 0; v < mine.size(); ++v) {
        a.order[first[k] + static_cast<std::int32_t>(v)] = mine[part.order[v]];
        a.state[mine[v]] = part.state[v];
      }
      a.drift = std::max(a.drift, part.drift);
      spent += used[k];
      gained += gain[k];
    }
    // What the pieces gained is what the whole gained: each piece counts the links at its ends.
    a.drift = std::max(a.drift, std::fabs(was - travel(p, a) - gained));
    if (!budget.spend(spent)) return false;
  }
  return !budget.cancelled();
}

// The search starts from the order made of the shortest links when that is shorter (without
// the rules of nesting: the search that comes next ignores them too): the nearest-first order
// leaves long jumps that only long reversals mend.
void startShorter(const Problem& p, const Neighbours& near, Answer& a, Budget& budget) {
  Answer matched = matchedOrder(p, near, a);
  budget.spend(8LL * p.size());
  if (matched.order.size() == a.order.size() && travel(p, matched) < travel(p, a))
    a.order.swap(matched.order), a.state.swap(matched.state);
}

}  // namespace

bool improve(const Problem& p, Answer& a, Budget& budget, long long work, const Pieces& pieces) {
  if (p.size() < 2) return !budget.cancelled();
  const Neighbours near(p, Nearest, PerQuadrant);
  budget.spend(16LL * p.size());
  if (!p.nested) startShorter(p, near, a, budget);
  if (!p.nested && pieces.units > 0 && p.size() / 2 >= pieces.units) {
    const long long start = budget.used();
    {
      Tour tour(p, near, a, budget, work, false);
      if (!tour.descend()) return false;
      tour.save();
    }
    if (!perturbInPieces(p, near, a, budget, work - (budget.used() - start), pieces)) return false;
    chooseStates(p, a);
    return !budget.cancelled();
  }
  if (!p.nested) {
    Tour tour(p, near, a, budget, work, false);
    return tour.run();
  }
  // With nesting most moves of a part's contours break the rules somewhere, and the search
  // stops short. So the search first goes without the rules; they are restored by moving
  // units (keepNesting), and the search goes on from there, or from a when that is shorter.
  const long long loose = static_cast<long long>(static_cast<double>(work) * LooseShare);
  Answer free = a, pulled;
  startShorter(p, near, free, budget);
  {
    Tour tour(p, near, free, budget, loose, false);
    if (!tour.run()) return false;
  }
  pulled = free;
  keepNesting(p, free, false);
  keepNesting(p, pulled, true);
  double best = chooseStates(p, free);
  const double other = chooseStates(p, pulled);
  if (other < best) free.order.swap(pulled.order), free.state.swap(pulled.state), best = other;
  if (best < travel(p, a)) a = free;
  Tour tour(p, near, a, budget, work - loose, true);
  return tour.run();
}

}  // namespace ncimprove
