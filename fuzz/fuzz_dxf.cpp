// DXF reader on arbitrary bytes.
#include "formats/ndxf.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzWorld w;
  NDxf dxf(w.env);
  bool ok = dxf.ReadBytes(fuzzBytes(data, size), w.g);
  // A read may fail on such input, but only if error() then holds a reason.
  fuzzCheck(ok || !dxf.error().empty(), "a failed read says why");
  fuzzCheck(w.port.busyDepth == 0, "cursor back to the arrow");
  // Zero ends also passes.
  fuzzCheck(w.port.progressEnds <= 1, "progress closed once");
  checkStore(w.g, ok);
  return 0;
}
