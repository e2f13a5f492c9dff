// millvane-cli report FILE: what the reader made of a drawing file (elements by kind and
// layer, extent, unit, blocks) and what it passed over.
#include <cstdio>
#include <string>

#include "commands.h"
#include "formats/nimportreport.h"
#include "formats/nreaders.h"
#include "settings/nenv.h"
#include "store/ngraphic.h"

int cmdReport(CliContext& ctx) {
  if (ctx.args.size() != 1) return usageError("report", "expected one FILE");
  const std::string& file = ctx.args[0];
  NGraphic g(ctx.env, NGraphic::RoleCad);
  NImportReport report;
  NReadJob job{ctx.env};
  job.report = &report;
  if (!readDrawing(file, g, job)) {
    std::fprintf(stderr, "millvane-cli report: %s\n", job.error.c_str());
    return ExitFail;
  }
  const std::string text = report.text();
  std::fwrite(text.data(), 1, text.size(), stdout);
  return std::fflush(stdout) == 0 ? ExitOk : ExitFail;
}
