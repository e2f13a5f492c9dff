// millvane-cli settings: the settings as the workstation reads them, one "Section.Key=value" a
// line, in the order of the settings file's sections.
#include <cstdio>

#include "commands.h"
#include "settings/nenv.h"

int cmdSettings(CliContext& ctx) {
  if (!ctx.args.empty()) return usageError("settings", "unexpected argument '" + ctx.args[0] + "'");
  const NIni& ini = ctx.env.ini;
  for (const NIniField& f : NIni::fields())
    std::printf("%s.%s=%s\n", f.section, f.key, ini.valueText(f).c_str());
  return std::fflush(stdout) == 0 ? ExitOk : ExitFail;
}
