// The travel problem behind the improvement of the tool path (ncsort_improve*.cpp only).
//
// A group of contours ("units") is to be visited once each, starting from a given point, so
// that the sum of the rapid moves from each unit's exit to the next unit's entry is least; the
// path ends wherever the last unit is left. A unit is
//   - fixed: entered and left where it stands (in, out);
//   - open: run forwards (in -> out) or backwards (out -> in);
//   - closed: entered at any of its vertices and left there.
// With nesting, a unit must come before every unit listed as its outer one.
#pragma once
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <exception>
#include <functional>
#include <system_error>
#include <thread>
#include <vector>

#include "nc/ncsort_util.h"

namespace ncimprove {

struct Pt {
  float x, y;
};

inline double dist(Pt a, Pt b) {
  const double dx = static_cast<double>(a.x) - b.x, dy = static_cast<double>(a.y) - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

enum class Kind : std::uint8_t { Fixed, Open, Closed };

struct Problem {
  Pt from{0.0f, 0.0f};
  // A piece of a longer path: it goes on to the point `to` (the travel counts the way there);
  // else it ends where its last unit is left.
  bool anchored = false;
  Pt to{0.0f, 0.0f};
  std::vector<Kind> kind;
  std::vector<Pt> in, out;            // as the unit stands (a closed unit: its first vertex)
  std::vector<std::uint32_t> vfirst;  // n + 1 entries: vertices of a closed unit u are
  std::vector<Pt> vtx;                //   vtx[vfirst[u] .. vfirst[u + 1]), the first one in[u]
  bool nested = false;
  // With nesting: u comes before outer[ofirst[u] .. ofirst[u + 1]) and after
  // inner[ifirst[u] .. ifirst[u + 1]).
  std::vector<std::uint32_t> ofirst, ifirst;
  std::vector<std::int32_t> outer, inner;

  std::int32_t size() const { return static_cast<std::int32_t>(kind.size()); }
  std::int32_t vertices(std::int32_t u) const {
    return static_cast<std::int32_t>(vfirst[static_cast<std::size_t>(u) + 1] - vfirst[static_cast<std::size_t>(u)]);
  }
  // The states of a unit: a closed one's vertices, an open one's two senses, a fixed one's one.
  std::int32_t states(std::int32_t u) const {
    const Kind k = kind[static_cast<std::size_t>(u)];
    return k == Kind::Closed ? vertices(u) : k == Kind::Open ? 2 : 1;
  }
  Pt entry(std::int32_t u, std::int32_t s) const {
    const std::size_t i = static_cast<std::size_t>(u);
    if (kind[i] == Kind::Closed) return vtx[vfirst[i] + static_cast<std::uint32_t>(s)];
    return s ? out[i] : in[i];
  }
  Pt exit(std::int32_t u, std::int32_t s) const {
    const std::size_t i = static_cast<std::size_t>(u);
    if (kind[i] == Kind::Closed) return vtx[vfirst[i] + static_cast<std::uint32_t>(s)];
    return s ? in[i] : out[i];
  }
  // Is the same, or runs backwards, in a reversed run of the sequence (else, a fixed unit with
  // two ends, it keeps its sense there and the links at its sides change).
  bool symmetric(std::int32_t u) const {
    const std::size_t i = static_cast<std::size_t>(u);
    return kind[i] != Kind::Fixed || (in[i].x == out[i].x && in[i].y == out[i].y);
  }
};

// An order of the units and the state of each unit.
struct Answer {
  std::vector<std::int32_t> order, state;
  // Set by improve, for checks: the largest difference between the search's own count of the
  // travel, kept move by move, and the travel measured afresh from time to time (mm).
  double drift = 0.0;
};

// The travel of an answer.
double travel(const Problem& p, const Answer& a);

// Runs work(0) .. work(threads - 1) side by side and returns when all are done: work(0) on this
// thread, as is a share whose thread cannot be started. What one of them throws on this thread
// is thrown again once the others are done (those on other threads must not throw).
template <class Work>
void sideBySide(std::size_t threads, const Work& work) {
  std::vector<std::thread> running;
  running.reserve(threads);
  std::exception_ptr failure;
  try {
    for (std::size_t t = 1; t < threads; ++t) {
      try {
        running.emplace_back(std::cref(work), t);
      } catch (const std::system_error&) {
        work(t);
      }
    }
    work(0);
  } catch (...) {
    failure = std::current_exception();
  }
  for (std::thread& r : running) r.join();
  if (failure) std::rethrow_exception(failure);
}

// The work of one improvement: counted in steps of a search, so that the result does not depend
// on the machine's speed; Escape is polled and the progress shown as the steps add up.
class Budget {
 public:
  Budget(NEnv& env, ncsort::PassScope& scope, long long limit)
      : env_(&env), scope_(&scope), limit_(limit), shownTo_(limit), shownLimit_(limit) {}
  // The budget of a search on a thread beside this one's: it stops once `stop` is set. On the
  // caller's own thread (`caller`) it polls Escape as this one does (a cancel there sets `stop`
  // for all) and shows the progress of all: from `shown` steps on, `scale` steps for each of its
  // own (as many searches run at once), up to `shownTo` at most.
  Budget piece(long long limit, std::atomic<bool>& stop, bool caller, long long shown, long long scale,
               long long shownTo) const {
    Budget b(limit);
    b.stop_ = &stop;
    if (caller) {
      b.env_ = env_, b.scope_ = scope_;
      b.shown_ = shown, b.scale_ = scale, b.shownTo_ = std::min(shownTo, limit_), b.shownLimit_ = limit_;
    }
    return b;
  }
  // Counts w steps; false once the user has cancelled.
  bool spend(long long w) {
    used_ += w;
    if (used_ < nextPoll_) return !cancelled_;
    nextPoll_ = used_ + PollEvery;
    if (scope_) scope_->progressChanged(std::min(shown_ + used_ * scale_, shownTo_), shownLimit_);
    if (!cancelled_ && env_ && ncsort::cancelled(*env_)) {
      cancelled_ = true;
      if (stop_) stop_->store(true, std::memory_order_relaxed);
    }
    if (!cancelled_ && stop_ && stop_->load(std::memory_order_relaxed)) cancelled_ = true;
    return !cancelled_;
  }
  // The user has cancelled (seen by another budget).
  void cancel() { cancelled_ = true; }
  long long used() const { return used_; }
  long long limit() const { return limit_; }
  bool cancelled() const { return cancelled_; }

 private:
  explicit Budget(long long limit) : limit_(limit) {}
  static constexpr long long PollEvery = 1 << 16;
  NEnv* env_ = nullptr;
  ncsort::PassScope* scope_ = nullptr;
  std::atomic<bool>* stop_ = nullptr;
  long long limit_, used_ = 0, nextPoll_ = 0;
  // The progress shown: shown_ + used_ * scale_ of shownLimit_ (at most shownTo_).
  long long shown_ = 0, scale_ = 1, shownTo_ = 0, shownLimit_ = 0;
  bool cancelled_ = false;
};

// The best states for the order of a: a shortest path through the states of the units in turn
// (for a closed unit of many vertices, through the vertices nearest its neighbours' points).
// Returns the travel after.
double chooseStates(const Problem& p, Answer& a);

// The best order and states of a small problem, by dynamic programming over the sets of units
// visited; false when the problem is too large for it (then a is unchanged).
bool solveExactly(const Problem& p, Answer& a, Budget& budget);

// How a large group without nesting is perturbed: in pieces of about `units` units (when it has
// at least twice as many), side by side on `threads` threads (0: as many as the machine has).
// The result does not depend on the threads.
struct Pieces {
  std::int32_t units = 125000;
  std::size_t threads = 0;
};

// Improves a, a valid answer, with local search and perturbation until `work` steps are spent;
// false when cancelled.
bool improve(const Problem& p, Answer& a, Budget& budget, long long work, const Pieces& pieces = {});

}  // namespace ncimprove
