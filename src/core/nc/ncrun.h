// The CAM run: a drawing, a loaded machine generator and the options of an NNcOrder turned into
// a written NC program. The command line's cam command and the workstation's automatic run both
// go through it, so that the same drawing and options give the same bytes.
#pragma once
#include <functional>
#include <string>

#include "nc/nccut.h"
#include "nc/ncverify.h"

class NGraphic;
class NNcOrder;

struct NcRunResult {
  enum Status {
    Written,          // the program was written (and, when asked, checked: see check)
    NoElements,       // the drawing has no visible element; nothing was done
    GeneratorFailed,  // the generator could not be loaded; its message has been shown
    Cancelled,        // the user cancelled the sort with Escape; nothing was written
    SortFailed,       // the sort or the cutting preparation failed (memory); nothing written
    WriteFailed,      // the program could not be written; a file that was there is unchanged
  };
  Status status = NoElements;
  NcCutReport cuts;       // what the cutting preparation did and warns of
  NcRunTime time;         // lengths and run time of the written program
  bool verified = false;  // the program was read back and compared (see check)
  NcVerifyResult check;
  // The failure as the user is told it: "Can't sort file\nOUT!" and the like; empty otherwise.
  std::string error() const;
  std::string output;
  bool written() const { return status == Written; }
};

struct NcRunOptions {
  bool loadGenerator = true;  // load nc.name first (LoadMachineGenerator)
  bool verify = true;         // read the program back and compare it with the path meant
  // Called once the drawing is sorted and made ready for cutting, before the program is written
  // (the command line prints the cutting warnings there).
  std::function<void(const NcCutReport&)> afterCuts;
};

// Sorts a copy of cad into cam as nc's options ask (SortGraphic), makes it ready for cutting
// (PrepareCuts), writes it to output through the generator (the file is replaced only when the
// whole program was written) and estimates its run time; with options.verify the written
// program is read back and checked. Escape during the sort, confirmed by the user, ends the run
// as Cancelled without a further message. nc's options and parameters must be set.
// cad is changed in one way only: its layer list (the layer window) is rebuilt after the check,
// whose read-back store empties the list the port has when it is made.
NcRunResult RunCam(NNcOrder& nc, NGraphic& cad, NGraphic& cam, const std::string& output,
                   const NcRunOptions& options = {});
