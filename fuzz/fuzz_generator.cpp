// Machine generator reader and NC writer on arbitrary generator text: the dialog's view of the
// generator (options, parameters) and its templates are read from the same text, the parameter
// defaults inserted, and a small drawing with every kind of element on two layers is written.
// Whatever the templates say, the write must succeed without touching memory it should not.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz_support.h"
#include "nc/ncgeninfo.h"
#include "nc/nfileparse.h"
#include "nc/nncorder.h"

namespace {

// A folder for the program written by each run, removed when the fuzzer ends.
const std::string& outputFolder() {
  static const std::string folder = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "millvane-fuzz-XXXXXX").string();
    std::string dir = std::string(mkdtemp(tmpl.data())) + "/";
    static std::string removeAtExit = dir;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(removeAtExit, ec);
    });
    return dir;
  }();
  return folder;
}

void drawing(NGraphic& g) {
  g.allocElements(0);
  auto add = [&g]() -> NElement& { return g.el(g.newElement()); };
  add().setLine(0, 0, 10, 0, 1);
  add().setArc(10, 5, 5, 270, 90, false, 1);
  add().setLine(10, 10, 0, 10, 1);
  NElement& corrected = add();
  corrected.setLine(0, 10, 0, 0, 1);
  corrected.flags |= RADCORL;
  add().setCircle(30, 5, 4, 0, 360, false, 2);
  add().setArc(50, 5, 5, 180, 0, true, 2);
  add().setPoint(60, 60, 2);
  add().setLine(70, 0, 70.0005f, 0, 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzWorld w;
  std::string_view text = fuzzBytes(data, size);
  NFileParse parse;
  parse.OpenText(text);
  NGeneratorInfo info;
  ParseGeneratorInfo(parse, info);
  NNcOrder nc(w.env);
  ApplyGeneratorInfo(info, nc);
  fuzzCheck(nc.AnalizeGeneratorText(text), "generator text is always taken");
  nc.InsertParameters();
  nc.analysed = true;
  // Arc steps this small make a correct but endless program; they are not what is tested here.
  if ((nc.maxArcAngle > 0 && nc.maxArcAngle < 0.5f) || (nc.maxArcLength > 0 && nc.maxArcLength < 0.05f))
    return 0;
  drawing(w.g);
  std::string out = outputFolder() + "out.nc";
  fuzzCheck(nc.WriteNcFile(out, w.g), "a small drawing is always written");
  std::remove(out.c_str());
  fuzzCheck(w.port.busyDepth == 0, "cursor back to the arrow");
  return 0;
}
