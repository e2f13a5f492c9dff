// Gerber reader on arbitrary bytes.
#include "formats/nger.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzWorld w;
  NGer ger(w.env);
  bool ok = ger.ReadBytes(fuzzBytes(data, size), w.g);
  // A failed read passes here, but checkStore then requires an empty store.
  checkStore(w.g, ok);
  fuzzCheck(w.port.busyDepth == 0, "cursor back to the arrow");
  return 0;
}
