// millvane-cli cam: the automatic CAM run without the dialog. The drawing is read, the options
// and parameter defaults come from the machine generator as the CAM dialog takes them, the
// command line may change them, a copy of the drawing is sorted into a CAM store, cut to size
// (offsets, depth passes, tabs), the NC program is written and read back to check it. The
// lengths and run time and the check's result go to standard output, notes and a failed check
// to standard error.
#include <cstdio>
#include <string>
#include <vector>

#include "cam_cut.h"
#include "commands.h"
#include "formats/nreaders.h"
#include "nc/nccut.h"
#include "nc/ncgeninfo.h"
#include "nc/ncrun.h"
#include "nc/ncsort.h"
#include "nc/ncverify.h"
#include "nc/nncorder.h"
#include "port/nport.h"
#include "settings/nenv.h"
#include "store/ngraphic.h"

namespace {

struct CamArgs {
  std::string input, output, generator;
  std::vector<std::string> params, layerParams;
  std::vector<CutOption> cuts;
  char sorting = 0, direction = 0;
  int optimize = -1, centerLeadIn = -1;  // optimize: 0 off, 1 on, 2 on and improved
  int verify = 1;
};

// The lines after this many warnings of one run are counted, not printed.
constexpr std::size_t ShownWarnings = 20;

int fail(const std::string& why) {
  std::fprintf(stderr, "millvane-cli cam: %s\n", why.c_str());
  return ExitFail;
}

bool onOff(const std::string& v, int& out) {
  if (v == "on") out = 1;
  else if (v == "off") out = 0;
  else return false;
  return true;
}

// Parses the arguments; an empty result means success, else the usage error.
std::string parse(const std::vector<std::string>& args, CamArgs& a) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& o = args[i];
    if (o.empty() || o[0] != '-') {
      if (!a.input.empty()) return "more than one input file";
      a.input = o;
      continue;
    }
    if (i + 1 >= args.size()) return o + " needs a value";
    const std::string& v = args[++i];
    if (o == "-o" || o == "--output") a.output = v;
    else if (o == "--generator") a.generator = v;
    else if (o == "--param") a.params.push_back(v);
    else if (o == "--layer-param") a.layerParams.push_back(v);
    else if (o == "--sorting" && v.size() == 1 && std::string("nlc").find(v[0]) != std::string::npos) a.sorting = v[0];
    else if (o == "--direction" && v.size() == 1 && std::string("n23s").find(v[0]) != std::string::npos) a.direction = v[0];
    else if (o == "--optimize" && v == "improve") a.optimize = 2;
    else if (o == "--optimize" && onOff(v, a.optimize)) continue;
    else if (o == "--center-lead-in" && onOff(v, a.centerLeadIn)) continue;
    else if (o == "--verify" && onOff(v, a.verify)) continue;
    else if (isCutOption(o)) a.cuts.push_back({o, v});
    else if (o == "--sorting" || o == "--direction" || o == "--optimize" || o == "--center-lead-in" ||
             o == "--verify")
      return "bad value '" + v + "' for " + o;
    else return "unknown option '" + o + "'";
  }
  if (a.input.empty()) return "no input file";
  if (a.output.empty()) return "no output file (-o OUT)";
  return {};
}

// "L=V": the letter's slot among letters, and the value; false when malformed or unknown.
bool assignment(const std::string& s, const std::string& letters, int& slot, std::string& value) {
  if (s.size() < 2 || s[1] != '=') return false;
  std::size_t k = letters.find(s[0]);
  if (k == std::string::npos) return false;
  slot = static_cast<int>(k);
  value = s.substr(2);
  return true;
}

// Applies --param and --layer-param; an empty result means success, else the usage error.
std::string applyParameters(const CamArgs& a, const NGraphic& cad, NNcOrder& nc) {
  for (const std::string& p : a.params) {
    int slot = 0;
    std::string value;
    if (!assignment(p, nc.parameterLetters(), slot, value))
      return "--param " + p + ": expected L=V with a parameter letter of the generator (" +
             nc.parameterLetters() + ")";
    nc.SetParameter(slot, value);
  }
  for (const std::string& p : a.layerParams) {
    std::size_t colon = p.rfind(':');
    int slot = 0;
    std::string value;
    if (colon == std::string::npos ||
        !assignment(p.substr(colon + 1), nc.layerParameterLetters(), slot, value))
      return "--layer-param " + p + ": expected LAYER:L=V with a layer parameter letter of the "
             "generator (" + nc.layerParameterLetters() + ")";
    std::string layer = p.substr(0, colon);
    if (layer == "*") {
      // As "[All Layers]" in the dialog: a value for every layer of the drawing; an empty value
      // changes no layer.
      for (int number = 0; number < NNcOrder::LayerSlots && !value.empty(); ++number)
        if (cad.layerName(number)) nc.SetLayerParameter(number, slot, value);
      continue;
    }
    int number = cad.layerNumber(layer.c_str());
    if (number == NoLayer) return "--layer-param " + p + ": the drawing has no layer '" + layer + "'";
    nc.SetLayerParameter(number, slot, value);
  }
  return {};
}

}  // namespace

int cmdCam(CliContext& ctx) {
  CamArgs a;
  if (std::string why = parse(ctx.args, a); !why.empty()) return usageError("cam", why);
  NEnv& env = ctx.env;
  std::string name = a.generator.empty() ? env.ini.MachineGenerator : a.generator;
  if (!a.generator.empty() && !ncGeneratorNameValid(name))
    return fail("the generator name '" + name + "' is refused: a generator is named by its bare "
                "file name, without folder");

  NGraphic cad(env, NGraphic::RoleCad);
  NHeadlessLayerList camLayers;
  NGraphic cam(env, NGraphic::RoleCam);
  cam.setLayerList(&camLayers);
  std::string error;
  if (!readDrawing(env, a.input, cad, &error)) return fail(error);
  if (cad.countVisible() == 0) return fail(env.msg.str(255) + " (" + a.input + ")");

  NNcOrder nc(env);
  nc.ResetAll();
  if (!nc.ReadMachFileList()) return ExitFail;
  if (a.generator.empty()) {
    // As the dialog does: a setting that names no generator of the list selects the first one.
    bool listed = false;
    for (int i = 0; i < nc.machineCount(); ++i) listed = listed || name == nc.GetMachineName(i);
    if (!listed) {
      std::fprintf(stderr, "millvane-cli cam: the generator '%s' of the settings is not there; "
                   "'%s' is used\n", name.c_str(), nc.GetMachineName(0));
      name = nc.GetMachineName(0);
    }
  }
  NGeneratorInfo info;
  if (!ReadGeneratorInfo(env, name, info))
    return fail("machine generator " + env.programFolder() + "machines/" + name + ".ma not found");
  ApplyGeneratorInfo(info, nc);
  nc.name = name;
  if (std::string why = applyParameters(a, cad, nc); !why.empty()) return usageError("cam", why);
  if (a.sorting) nc.sorting = a.sorting;
  if (a.direction) nc.direction = a.direction;
  if (a.optimize >= 0) {
    nc.optimization = a.optimize >= 1;
    nc.improvePath = a.optimize == 2;
  }
  if (a.centerLeadIn >= 0) nc.rectangleCenter = a.centerLeadIn == 1;

  if (std::string why = applyCutOptions(a.cuts, cad, nc); !why.empty()) return usageError("cam", why);

  NcRunOptions options;
  options.verify = a.verify != 0;
  options.afterCuts = [](const NcCutReport& report) {
    for (std::size_t k = 0; k < report.warnings.size() && k < ShownWarnings; ++k)
      std::fprintf(stderr, "millvane-cli cam: %s\n", report.warnings[k].c_str());
    if (report.warnings.size() > ShownWarnings)
      std::fprintf(stderr, "millvane-cli cam: ... and %zu more (see the log)\n",
                   report.warnings.size() - ShownWarnings);
  };
  const NcRunResult run = RunCam(nc, cad, cam, a.output, options);
  if (run.status == NcRunResult::GeneratorFailed) return ExitFail;
  if (run.status == NcRunResult::Cancelled) return fail("Can't sort file\n" + a.output + "!");
  if (!run.written()) return fail(run.error());
  std::printf("%s\n", ncRunTimeText(run.time, nc.rapidRate).c_str());
  std::fflush(stdout);
  if (!run.verified) return ExitOk;
  if (!run.check.ok) {
    std::fprintf(stderr, "millvane-cli cam: %s does not do what was meant: %s\n", a.output.c_str(),
                 run.check.difference.c_str());
    return ExitMismatch;
  }
  std::printf("read back: %d cuts as meant\n", run.check.cuts);
  return ExitOk;
}
