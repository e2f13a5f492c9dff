// millvane-cli machines: the machine generators of the program folder with their options and
// the parameters the CAM run asks for (letter, label, default and choices).
#include <cstdio>
#include <string>

#include "commands.h"
#include "nc/ncgeninfo.h"
#include "nc/nncorder.h"
#include "settings/nenv.h"

namespace {

// Prints nothing, not even the title, for an empty list. The choices are joined by spaces and
// shown in brackets after the default value.
void printParameters(const char* title, const std::vector<NGeneratorParam>& params) {
  if (params.empty()) return;
  std::printf("  %s:\n", title);
  for (const NGeneratorParam& p : params) {
    std::string choices;
    for (const std::string& c : p.choices) choices += (choices.empty() ? "" : " ") + c;
    // The label is padded to 22 columns and the value to 10, so that the choices line up.
    std::printf("    %c  %-22s = %-10s%s%s%s\n", p.letter, p.label.c_str(), p.value.c_str(),
                choices.empty() ? "" : " [", choices.c_str(), choices.empty() ? "" : "]");
  }
}

// Gives the word for a flag, the reverse of the on/off parser of cam.
const char* onOff(bool b) { return b ? "on" : "off"; }

}  // namespace

int cmdMachines(CliContext& ctx) {
  if (!ctx.args.empty()) return usageError("machines", "unexpected argument '" + ctx.args[0] + "'");
  NNcOrder nc(ctx.env);
  if (!nc.ReadMachFileList()) return ExitFail;
  for (int i = 0; i < nc.machineCount(); ++i) {
    std::string name = nc.GetMachineName(i);
    NGeneratorInfo info;
    // An unreadable generator is reported and skipped. The others are still listed, and the exit
    // status does not change.
    if (!ReadGeneratorInfo(ctx.env, name, info)) {
      std::fprintf(stderr, "millvane-cli machines: cannot read %s\n", name.c_str());
      continue;
    }
    // Exact name match with the generator of the settings.
    bool isDefault = name == ctx.env.ini.MachineGenerator;
    std::printf("%s%s  (.%s)\n", name.c_str(), isDefault ? " (default)" : "",
                info.extension.c_str());
    std::printf("  options: sorting %c, direction %c, optimize %s, center lead-in %s\n",
                info.sorting, info.direction,
                info.improvePath ? "improve" : onOff(info.optimization),
                onOff(info.rectangleCenter));
    printParameters("parameters (--param L=V)", info.parameters);
    printParameters("layer parameters (--layer-param LAYER:L=V)", info.layerParameters);
  }
  return std::fflush(stdout) == 0 ? ExitOk : ExitFail;
}
