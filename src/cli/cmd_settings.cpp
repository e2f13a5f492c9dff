#include "commands.h"

int cmdSettings(CliContext& ctx) {
  if (!ctx.args.empty()) return usageError("settings", "unexpected argument '" + ctx.args[0] + "'");
  return ExitOk;
}
