// millvane-cli convert IN OUT: reads IN with the reader of its format and writes OUT in the
// format OUT's extension chooses (DXF or text).
#include <cstdio>
#include <string>

#include "commands.h"
#include "formats/nreaders.h"
#include "settings/nenv.h"
#include "store/ngraphic.h"

int cmdConvert(CliContext& ctx) {
  if (ctx.args.size() != 2) return usageError("convert", "expected IN and OUT");
  const std::string& in = ctx.args[0];
  const std::string& out = ctx.args[1];
  if (!writerFor(out)) return usageError("convert", "OUT must end with " + writableExtensions());
  NGraphic g(ctx.env, NGraphic::RoleCad);
  std::string error;
  if (!readDrawing(ctx.env, in, g, &error) || !writeDrawing(ctx.env, out, g, &error)) {
    std::fprintf(stderr, "millvane-cli convert: %s\n", error.c_str());
    return ExitFail;
  }
  return ExitOk;
}
