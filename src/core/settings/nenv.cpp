/*
 * Builds the environment shared by the core objects: it sets the program folder, loads the
 * built-in settings defaults and turns progress calls into the port's start, set and end steps.
 */
#include "settings/nenv.h"

#include <utility>

NEnv::NEnv(NPort& p, std::string programFolder) : port(p), ini(*this), msg(*this) {
  // The folder is set here, before setDefaults, because the default paths are built from it and
  // programFolder_ is only constructed after ini.
  setProgramFolder(std::move(programFolder));
  ini.setDefaults();
}

void NEnv::setProgramFolder(std::string folder) {
  if (folder.empty()) folder = "./";
  if (folder.back() != '/') folder += '/';
  programFolder_ = std::move(folder);
}

void NEnv::progress(int percent, int message) {
  if (percent == 0 && message != 0) {
    port.progressStart(msg.str(message));
    port.progressSet(0);
  } else {
    port.progressSet(percent);
  }
}

void NEnv::endProgress() { port.progressEnd(); }

void NEnv::memoryError() { port.messageBox("Memory error", "", NBox::Ok); }
