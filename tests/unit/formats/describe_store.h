// Test helpers for the readers: a store's elements as short text lines, and a check that a store
// is intact and can take new elements.
#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

class NGraphic;

// One line per element: "LINE x1 y1 x2 y2 @layer", "ARC cx cy r a1 a2 [cw] @layer",
// "CIRCLE cx cy r @layer", "POINT x y @layer", "TEXT <text> @layer"; numbers rounded to four
// decimals without trailing zeros, layer by name (its number when it has none).
std::vector<std::string> describe(const NGraphic& g);
std::string fmtNumber(double v);

// elCount within the array, every element's numbers finite, every layer number known; then
// adds a line and checks that it is there.
::testing::AssertionResult storeUsable(NGraphic& g);
