// millvane: the workstation. Finds the program folder, reads the settings and the catalog,
// logs the arguments and runs the main window; "/unregister" ends at once with exit code 2.
#include <QApplication>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "qtport/nqtport.h"
#include "qtport/ntooltips.h"
#include "qtport/nuienv.h"
#include "settings/nenv.h"
#include "settings/nhome.h"
#include "settings/nregister.h"
#include "shell/nclientwin.h"
#include "shell/nmainwin.h"

namespace {

const char kUsage[] =
    "usage: millvane [--home DIR] [FILE]\n"
    "       millvane [--home DIR] --script SCRIPT [--quit] [FILE]\n"
    "       millvane /unregister\n"
    "\n"
    "Starts the Millvane CAD/CAM workstation and opens FILE (DXF, HPGL .plt, Gerber, NC\n"
    "program or text) in the drawing window.\n"
    "\n"
    "  --home DIR    the program folder (machines, fonts, catalogs, millvane.ini); default: the\n"
    "                folder of the executable, or $MILLVANE_HOME\n"
    "  /unregister   removes Millvane's file-type registration (the desktop entry, MIME\n"
    "                package and icon below $XDG_DATA_HOME) and ends with exit status 2\n"
    "  --script SCRIPT  runs the commands of SCRIPT, one a line, after FILE is open: the\n"
    "                names of tools and snap modes, click X Y, input X Y, open, save, undo...\n"
    "                (the command line's words; see the help pages)\n"
    "  --quit        ends after the script's last line: exit status 0, or 1 with\n"
    "                SCRIPT:LINE: reason on standard error at the first line that failed\n"
    "  -h, --help    prints this text and ends\n"
    "\n"
    "Qt's own options (-geometry, -platform, ...) are accepted as well.\n"
    "The command-line tool millvane-cli works on drawings without a window.\n";

}  // namespace

int main(int argc, char** argv) {
  // The arguments as given, for the log, before Qt takes its own options out.
  const std::vector<std::string> given(argv, argv + argc);
  // Help needs no display.
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
  }
  // Removing the registration needs no display: it ends before the toolkit starts.
  {
    std::string homeOption;
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i) {
      const std::string a = argv[i];
      if (a == "--home" && i + 1 < argc) homeOption = argv[++i];
      else if (a.rfind("--home=", 0) == 0) homeOption = a.substr(7);
      else rest.push_back(a);
    }
    if (rest.size() == 1 && rest[0] == "/unregister") {
      unregisterFileTypes(registrationFor(findProgramFolder(homeOption)));
      return 2;
    }
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Millvane"));
  // Numbers in files never follow the user's locale; the desktop's texts do.
  std::setlocale(LC_NUMERIC, "C");

  std::vector<std::string> args;
  std::string home, script;
  bool quit = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--home" && i + 1 < argc) {
      home = argv[++i];
    } else if (a.rfind("--home=", 0) == 0) {
      home = a.substr(7);
    } else if (a == "--script") {
      if (i + 1 >= argc) {
        std::fputs("millvane: --script needs a SCRIPT\n", stderr);
        std::fputs(kUsage, stderr);
        return 2;
      }
      script = argv[++i];
    } else if (a == "--quit") {
      quit = true;
    } else {
      args.push_back(a);
    }
  }
  const std::string folder = findProgramFolder(home);
  // A relative file name means the folder the user started in, not the program folder.
  std::error_code cwdError;
  const std::string started = std::filesystem::current_path(cwdError).string();
  auto absolute = [](const std::string& name) {
    std::error_code ec;
    const auto abs = std::filesystem::absolute(name, ec);
    return ec ? name : abs.lexically_normal().string();
  };
  std::string file;
  if (args.size() == 1) file = absolute(args[0]);
  if (!script.empty()) script = absolute(script);
  // Everything inside the program folder is reached by full paths, so a failed change of
  // folder does no harm.
  const int changed = ::chdir(folder.c_str());
  (void)changed;

  NQtPort port;
  NEnv env(port, folder);
  port.setEnv(&env);
  env.ini.readSettings();
  // Every start registers the file types again; nothing is written when nothing changed.
  if (!std::getenv("MILLVANE_NO_REGISTER")) registerFileTypes(registrationFor(folder));
  env.msg.load();
  env.ini.logText("argc:");
  env.ini.logInt(static_cast<long long>(given.size()));
  for (const std::string& a : given) env.ini.logText(a);

  // The tooltip timing comes with the application's style, so before the dialog styles take
  // their colours from its palette.
  NToolTips tips(env.ini.AutoPop, env.ini.Initial, env.ini.Reshow);
  NUiEnv ui(env, port);
  NMainWin::Options options;
  options.pendingFile = file;
  options.scriptBase = started;
  if (!script.empty()) {
    // No person answers: boxes and dialogs take the script's answers, and say so on stderr.
    options.splash = false;
    port.scripted = true;
    port.scriptNote = [](const std::string& text) {
      std::fprintf(stderr, "millvane: %s\n", text.c_str());
    };
  }
  NMainWin win(ui, options);
  // A size given with Qt's -geometry option wins over the remembered place; a script run keeps
  // the place of a person's window untouched.
  bool geometryGiven = false;
  for (const std::string& a : given) geometryGiven = geometryGiven || a == "-geometry";
  if (geometryGiven || !script.empty())
    win.show();
  else
    win.showInLastPlace();
  if (!script.empty()) {
    QTimer::singleShot(0, &win, [&win, &app, script, quit] {
      win.client().openPendingFile();
      std::string error;
      const bool ok = win.runScript(script, error);
      if (!ok) std::fprintf(stderr, "%s\n", error.c_str());
      if (quit || win.scriptAskedToQuit()) app.exit(ok ? 0 : 1);
    });
  }
  return app.exec();
}
