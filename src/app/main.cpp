// millvane: the workstation. Finds the program folder, reads the settings and the catalog,
// logs the arguments and runs the main window; "/unregister" ends at once with exit code 2.
#include <QApplication>
#include <clocale>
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
#include "shell/nmainwin.h"

int main(int argc, char** argv) {
  // The arguments as given, for the log, before Qt takes its own options out.
  const std::vector<std::string> given(argv, argv + argc);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Millvane"));
  // Numbers in files never follow the user's locale; the desktop's texts do.
  std::setlocale(LC_NUMERIC, "C");

  std::vector<std::string> args;
  std::string home;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--home" && i + 1 < argc) {
      home = argv[++i];
    } else if (a.rfind("--home=", 0) == 0) {
      home = a.substr(7);
    } else {
      args.push_back(a);
    }
  }
  const std::string folder = findProgramFolder(home);
  // A relative file name means the folder the user started in, not the program folder.
  std::string file;
  if (args.size() == 1 && args[0] != "/unregister") {
    std::error_code ec;
    const auto abs = std::filesystem::absolute(args[0], ec);
    file = ec ? args[0] : abs.lexically_normal().string();
  }
  // Everything inside the program folder is reached by full paths, so a failed change of
  // folder does no harm.
  const int changed = ::chdir(folder.c_str());
  (void)changed;

  NQtPort port;
  NEnv env(port, folder);
  port.setEnv(&env);
  env.ini.readSettings();
  if (args.size() == 1 && args[0] == "/unregister") return 2;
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
  NMainWin win(ui, options);
  win.show();
  return app.exec();
}
