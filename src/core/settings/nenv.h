// What every core object is handed: the port to the desktop, the settings and log, the
// message catalog and the program folder. Nothing of it lives in a global.
#pragma once
#include <string>

#include "port/nport.h"
#include "settings/nini.h"
#include "settings/nmessage.h"

class NEnv {
 public:
  // programFolder: the folder holding the executable's data; a trailing '/' is added.
  NEnv(NPort& port, std::string programFolder);
  NEnv(const NEnv&) = delete;
  NEnv& operator=(const NEnv&) = delete;

  NPort& port;
  NIni ini;
  NMessage msg;

  // The program folder, always ending with '/'.
  const std::string& programFolder() const { return programFolder_; }
  void setProgramFolder(std::string folder);

  // Status window progress: percent 0 with a message number starts the bar with that label.
  void progress(int percent, int message = 0);
  void endProgress();

  // The "Memory error" box of failed allocations.
  void memoryError();

  // Set when the user confirmed the cancel of a long operation (Escape, then Yes); the caller
  // that started the operation clears it first and reads it when the operation returns false.
  bool userCancelled = false;

 private:
  std::string programFolder_;
};
