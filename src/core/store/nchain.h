// Toggling a chain of connected elements (the selection's "toggle chain"): the picked element
// takes the target state t (tagged when it was untagged, and the reverse); its two ends are the
// open ends of the chain. Then, pass after pass over the array until a pass changes nothing,
// every visible element whose tag differs from t and whose start or end lies within 0.001 (each
// coordinate) of an open end takes state t, and that open end moves to the element's other end.
// Per element the ends are tried in this order: start against the first open end, end against
// the first, start against the second, end against the second.
//
// toggleChain gives the result of those passes without them: the next element a pass would
// take is the lowest array position at or after the scan's place that meets an open end (else
// the lowest one before it, on the next pass), and a grid of the element ends answers that.
// toggleChainPasses is the plain pass loop, kept as the reference.
#pragma once
#include <vector>

class NGraphic;

// Both return the indices whose TAGGED flag changed, in the order they changed (the picked one
// first); nothing when index is not a visible element.
std::vector<int> toggleChain(NGraphic& g, int index);
std::vector<int> toggleChainPasses(NGraphic& g, int index);
