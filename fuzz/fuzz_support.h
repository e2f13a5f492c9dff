// What every fuzz target shares: a scripted port (boxes are recorded, never shown), an
// environment on a program folder that does not exist, a fresh store per input, and the check
// of the store's invariants after a read.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "port/nport.h"
#include "settings/nenv.h"
#include "store/ngraphic.h"

struct FuzzWorld {
  NScriptPort port;
  NEnv env{port, "/nonexistent/millvane-fuzz/"};
  NGraphic g{env};
};

inline std::string_view fuzzBytes(const std::uint8_t* data, std::size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

// Stops the process (a finding for the fuzzer) when the store is broken: elCount outside the
// array, an element with a number that is not finite, an element on a layer that does not
// exist; then checks that the store still takes a new element. A failed read must have left the
// store empty.
void checkStore(NGraphic& g, bool readOk);

// Stops the process with a message when cond is false.
void fuzzCheck(bool cond, const char* what);
