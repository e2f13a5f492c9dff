// What every window and dialog of the workstation is handed: the core's environment, the Qt
// port, the dialog styles and the program's icons. One instance, owned by the application.
#pragma once
#include <QString>

#include "dialogs/nstyles.h"
#include "qtport/nicons.h"
#include "qtport/nqt.h"
#include "qtport/nqtport.h"
#include "settings/nenv.h"

struct NUiEnv {
  NUiEnv(NEnv& e, NQtPort& p) : env(e), port(p), icons(fromPath(e.programFolder())) {}
  NUiEnv(const NUiEnv&) = delete;
  NUiEnv& operator=(const NUiEnv&) = delete;

  // Catalog message n as a QString; empty for -1 and for numbers the catalog lacks.
  QString msg(int n) const { return fromUtf8(env.msg.str(n)); }

  NEnv& env;
  NQtPort& port;
  NStyles styles;
  NIcons icons;
};
