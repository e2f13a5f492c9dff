// HPGL reader on arbitrary bytes.
#include "formats/nplt.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzWorld w;
  NPlt plt(w.env);
  bool ok = plt.ReadBytes(fuzzBytes(data, size), w.g);
  // checkStore comes first, so a broken store is reported before a failed read.
  checkStore(w.g, ok);
  fuzzCheck(ok, "an HPGL read always succeeds");
  fuzzCheck(w.port.busyDepth == 0, "cursor back to the arrow");
  return 0;
}
