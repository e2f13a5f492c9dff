// NC reader on arbitrary bytes. The first byte chooses the file kind (bit 0: a .D file, with
// comments in parentheses) and the subroutine setting (bit 1); the rest is the program.
#include "fuzz_support.h"
#include "nc/nncorder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzWorld w;
  std::string_view bytes = fuzzBytes(data, size);
  const char* ext = "nc";
  if (!bytes.empty()) {
    unsigned char mode = static_cast<unsigned char>(bytes[0]);
    bytes.remove_prefix(1);
    ext = (mode & 1) ? "d" : "nc";
    w.env.ini.SupportSubroutines = (mode >> 1) & 1;
  }
  NNcOrder nc(w.env);
  // Endless loops stop at the step limit; a small one keeps each run short.
  nc.readStepLimit = 20000;
  bool ok = nc.ReadBytes(bytes, ext, w.g);
  checkStore(w.g, ok);
  fuzzCheck(w.port.busyDepth == 0, "cursor back to the arrow");
  return 0;
}
