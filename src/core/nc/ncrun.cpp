#include "nc/ncrun.h"

#include "nc/ncsort.h"
#include "nc/nncorder.h"
#include "settings/nenv.h"
#include "store/ngraphic.h"

std::string NcRunResult::error() const {
  switch (status) {
    case SortFailed: return "Can't sort file\n" + output + "!";
    case WriteFailed: return "Can't write file\n" + output + "!";
    default: return {};
  }
}

NcRunResult RunCam(NNcOrder& nc, NGraphic& cad, NGraphic& cam, const std::string& output,
                   const NcRunOptions& options) {
  NEnv& env = nc.env();
  NcRunResult r;
  r.output = output;
  if (cad.countVisible() == 0) {
    r.status = NcRunResult::NoElements;
    return r;
  }
  if (options.loadGenerator && !nc.LoadMachineGenerator()) {
    r.status = NcRunResult::GeneratorFailed;
    return r;
  }
  env.ini.logText("NC: File Path:");
  env.ini.logText(output);
  // A cancel confirmed during the sort is told apart from a failure by this flag.
  env.userCancelled = false;
  const bool sorted = SortGraphic(nc, cad, cam) && PrepareCuts(nc, cam, r.cuts);
  if (!sorted) {
    r.status = env.userCancelled ? NcRunResult::Cancelled : NcRunResult::SortFailed;
    env.userCancelled = false;
    env.ini.logText(r.status == NcRunResult::Cancelled ? "NC Sort: cancelled" : "Can't sort file");
    return r;
  }
  env.ini.logText("NC Sort: OK");
  if (options.afterCuts) options.afterCuts(r.cuts);
  nc.recordPath = true;
  const bool written = nc.WriteNcFile(output, cam);
  nc.recordPath = false;
  if (!written) {
    r.status = NcRunResult::WriteFailed;
    env.ini.logText("Can't write file");
    return r;
  }
  env.ini.logText("NC Write:");
  env.ini.logText(output);
  r.status = NcRunResult::Written;
  r.time = EstimateRunTime(nc);
  if (options.verify) {
    // The check reads the program into a store made on the port, which empties the layer
    // window: the drawing's layers and the name of the current layer come back after it.
    NLayerList* list = cad.layerList();
    const std::string current = list ? list->nameField() : std::string();
    r.check = VerifyProgram(nc, output);
    r.verified = true;
    if (list) {
      cad.updateLayerList();
      list->setNameField(current);
    }
  }
  return r;
}
