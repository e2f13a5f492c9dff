// millvane-cli dump FILE: the store after reading FILE, as JSON Lines.
#include <cstdio>
#include <string>

#include "commands.h"
#include "formats/nreaders.h"
#include "settings/nenv.h"
#include "store/ndump.h"
#include "store/ngraphic.h"

int cmdDump(CliContext& ctx) {
  if (ctx.args.size() != 1) return usageError("dump", "expected one FILE");
  const std::string& file = ctx.args[0];
  NGraphic g(ctx.env, NGraphic::RoleCad);
  std::string error;
  // A drawing that cannot be read prints nothing on standard output.
  if (!readDrawing(ctx.env, file, g, &error)) {
    std::fprintf(stderr, "millvane-cli dump: %s\n", error.c_str());
    return ExitFail;
  }
  writeStoreJsonLines(stdout, file, g);
  // Flushing reports a write that failed in the buffer, such as a closed pipe, as ExitFail.
  return std::fflush(stdout) == 0 ? ExitOk : ExitFail;
}
