// Exact parts of the improvement: the best states of the units for a given order, and the best
// order of a small group.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "nc/ncsort_improve.h"

namespace ncimprove {
namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();

// A closed unit with more vertices than this is tried, in the choice of states along the
// sequence, at the vertices nearest to its neighbours' points and where it stands.
constexpr std::int32_t MaxStates = 16;

// The subset programme is used while (2^units) x states^2 stays below this.
constexpr long long ExactWork = 1000000;

// The vertex of closed unit u nearest to q.
std::int32_t nearestVertex(const Problem& p, std::int32_t u, Pt q) {
  std::int32_t best = 0;
  double bestD = Inf;
  for (std::int32_t s = 0; s < p.vertices(u); ++s) {
    const double d = dist(q, p.entry(u, s));
    if (d < bestD) bestD = d, best = s;
  }
  return best;
}

}  // namespace

double travel(const Problem& p, const Answer& a) {
  double sum = 0.0;
  Pt at = p.from;
  for (std::size_t q = 0; q < a.order.size(); ++q) {
    const std::int32_t u = a.order[q];
    sum += dist(at, p.entry(u, a.state[static_cast<std::size_t>(u)]));
    at = p.exit(u, a.state[static_cast<std::size_t>(u)]);
  }
  if (p.anchored && !a.order.empty()) sum += dist(at, p.to);
  return sum;
}

double chooseStates(const Problem& p, Answer& a) {
  const std::size_t n = a.order.size();
  if (n == 0) return 0.0;
  // The states tried at each position: all of them, or for a closed unit of many vertices, the
  // one it has and those nearest its neighbours as they stand.
  std::vector<std::uint32_t> first(n + 1, 0);
  std::vector<std::int32_t> states;
  states.reserve(2 * n);
  for (std::size_t q = 0; q < n; ++q) {
    first[q] = static_cast<std::uint32_t>(states.size());
    const std::int32_t u = a.order[q];
    const std::int32_t m = p.states(u);
    if (m <= MaxStates) {
      for (std::int32_t s = 0; s < m; ++s) states.push_back(s);
    } else {
      const std::int32_t now = a.state[static_cast<std::size_t>(u)];
      const Pt before = q == 0 ? p.from : p.exit(a.order[q - 1], a.state[static_cast<std::size_t>(a.order[q - 1])]);
      std::int32_t pick[3] = {now, nearestVertex(p, u, before), now};
      if (q + 1 < n) {
        const std::int32_t v = a.order[q + 1];
        pick[2] = nearestVertex(p, u, p.entry(v, a.state[static_cast<std::size_t>(v)]));
      }
      std::sort(pick, pick + 3);
      states.insert(states.end(), pick, std::unique(pick, pick + 3));
    }
  }
  first[n] = static_cast<std::uint32_t>(states.size());
  // Shortest path through the layers of states; back[k] names the state before state k.
  std::vector<std::uint8_t> back(states.size(), 0);
  std::vector<double> cost, next;
  {
    const std::int32_t u = a.order[0];
    for (std::uint32_t k = first[0]; k < first[1]; ++k) cost.push_back(dist(p.from, p.entry(u, states[k])));
  }
  for (std::size_t q = 1; q < n; ++q) {
    const std::int32_t was = a.order[q - 1], u = a.order[q];
    next.assign(first[q + 1] - first[q], Inf);
    for (std::uint32_t k = first[q]; k < first[q + 1]; ++k) {
      const Pt in = p.entry(u, states[k]);
      double best = Inf;
      std::uint8_t from = 0;
      for (std::uint32_t t = first[q - 1]; t < first[q]; ++t) {
        const double c = cost[t - first[q - 1]] + dist(p.exit(was, states[t]), in);
        if (c < best) best = c, from = static_cast<std::uint8_t>(t - first[q - 1]);
      }
      next[k - first[q]] = best;
      back[k] = from;
    }
    cost.swap(next);
  }
  // A piece goes on to its anchor from the last unit's exit.
  if (p.anchored)
    for (std::uint32_t t = first[n - 1]; t < first[n]; ++t) cost[t - first[n - 1]] += dist(p.exit(a.order[n - 1], states[t]), p.to);
  std::uint32_t k = first[n - 1] + static_cast<std::uint32_t>(std::min_element(cost.begin(), cost.end()) - cost.begin());
  const double best = cost[k - first[n - 1]];
  for (std::size_t q = n; q-- > 0;) {
    a.state[static_cast<std::size_t>(a.order[q])] = states[k];
    if (q > 0) k = first[q - 1] + back[k];
  }
  return best;
}

bool solveExactly(const Problem& p, Answer& a, Budget& budget) {
  const std::int32_t n = p.size();
  if (n < 1 || n > 20 || p.anchored) return false;
  // Every (unit, state) pair is a place where a partial path may end.
  std::vector<std::int32_t> firstState(static_cast<std::size_t>(n) + 1, 0);
  for (std::int32_t u = 0; u < n; ++u) firstState[u + 1] = firstState[u] + p.states(u);
  const std::int32_t places = firstState[n];
  const std::size_t sets = std::size_t{1} << n;
  if (static_cast<long long>(sets) * places * places > ExactWork) return false;
  // The units that must be visited before each unit.
  std::vector<std::uint32_t> needs(static_cast<std::size_t>(n), 0);
  if (p.nested)
    for (std::int32_t u = 0; u < n; ++u)
      for (std::uint32_t k = p.ifirst[u]; k < p.ifirst[u + 1]; ++k) needs[u] |= 1u << p.inner[k];
  std::vector<std::int32_t> unitOf(static_cast<std::size_t>(places)), stateOf(static_cast<std::size_t>(places));
  for (std::int32_t u = 0; u < n; ++u)
    for (std::int32_t s = 0; s < p.states(u); ++s) unitOf[firstState[u] + s] = u, stateOf[firstState[u] + s] = s;

  const std::size_t width = static_cast<std::size_t>(places);
  std::vector<double> cost(sets * width, Inf);
  std::vector<std::int16_t> back(sets * width, -1);
  for (std::int32_t k = 0; k < places; ++k)
    if (needs[unitOf[k]] == 0)
      cost[(std::size_t{1} << unitOf[k]) * width + k] = dist(p.from, p.entry(unitOf[k], stateOf[k]));
  for (std::size_t set = 1; set < sets; ++set) {
    for (std::int32_t k = 0; k < places; ++k) {
      const double c = cost[set * width + k];
      if (c == Inf) continue;
      const Pt out = p.exit(unitOf[k], stateOf[k]);
      for (std::int32_t v = 0; v < n; ++v) {
        if (set >> v & 1 || (needs[v] & set) != needs[v]) continue;
        const std::size_t to = (set | std::size_t{1} << v) * width;
        for (std::int32_t t = firstState[v]; t < firstState[v + 1]; ++t) {
          const double d = c + dist(out, p.entry(v, stateOf[t]));
          if (d < cost[to + t]) cost[to + t] = d, back[to + t] = static_cast<std::int16_t>(k);
        }
      }
    }
    if ((set & 1023) == 0 && !budget.spend(static_cast<long long>(1024) * places * n)) return false;
  }
  const std::size_t all = sets - 1;
  std::int32_t k = 0;
  for (std::int32_t t = 1; t < places; ++t)
    if (cost[all * width + t] < cost[all * width + k]) k = t;
  if (cost[all * width + k] == Inf || !(cost[all * width + k] < travel(p, a))) return true;
  std::vector<std::int32_t> order;
  for (std::size_t set = all; set != 0;) {
    const std::int32_t u = unitOf[k];
    order.push_back(u);
    a.state[static_cast<std::size_t>(u)] = stateOf[k];
    const std::int32_t was = back[set * width + k];
    set &= ~(std::size_t{1} << u);
    k = was;
  }
  std::reverse(order.begin(), order.end());
  a.order = order;
  return true;
}

}  // namespace ncimprove
