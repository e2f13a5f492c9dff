// millvane-cli: the headless side of Millvane on the same core as the workstation.
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

#include "commands.h"
#include "port/nport.h"
#include "settings/nenv.h"
#include "settings/nhome.h"

namespace {

// Lists every command from the table, with its name padded to ten columns.
void printHelp() {
  std::printf(
      "usage: millvane-cli [--home DIR] COMMAND [ARGS...]\n"
      "       millvane-cli --help | --version\n\n"
      "Options:\n"
      "  --home DIR   program folder (machines, fonts, catalogs, millvane.ini);\n"
      "               default: $MILLVANE_HOME, else the folder of this program\n\n"
      "Commands:\n");
  for (const CliCommand& c : cliCommands())
    std::printf("  %-10s %s\n", c.name, c.summary);
  std::printf("\nmillvane-cli COMMAND --help shows the arguments of a command.\n");
}

int usage(const std::string& why) {
  std::fprintf(stderr, "millvane-cli: %s\n", why.c_str());
  std::fprintf(stderr, "usage: millvane-cli [--home DIR] COMMAND [ARGS...]  (see --help)\n");
  return ExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  // Follow the user's locale for messages only; numbers in files never depend on it.
  std::setlocale(LC_ALL, "");
  // This must follow the LC_ALL call. Done the other way round, setting LC_ALL would bring the
  // user's numeric locale back.
  std::setlocale(LC_NUMERIC, "C");

  std::string home;
  int i = 1;
  // Global options are read until the first argument that does not start with '-'. That argument
  // is the command name, and i is left pointing at it.
  for (; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      printHelp();
      return ExitOk;
    }
    if (a == "--version") {
      std::printf("millvane-cli %s\n", MILLVANE_VERSION);
      return ExitOk;
    }
    if (a == "--home") {
      if (i + 1 >= argc) return usage("--home needs a folder");
      home = argv[++i];
      continue;
    }
    // The "--home=DIR" form: substr(7) drops the seven characters of "--home=".
    if (a.rfind("--home=", 0) == 0) {
      home = a.substr(7);
      continue;
    }
    // An empty argument is not an option and is taken as the command name.
    if (!a.empty() && a[0] == '-') return usage("unknown option '" + a + "'");
    break;
  }
  // Reached when only global options were given, e.g. "millvane-cli --home /x".
  if (i >= argc) return usage("no command given");

  const CliCommand* cmd = nullptr;
  for (const CliCommand& c : cliCommands())
    if (std::strcmp(c.name, argv[i]) == 0) cmd = &c;
  if (!cmd) return usage(std::string("unknown command '") + argv[i] + "'");

  std::vector<std::string> args(argv + i + 1, argv + argc);
  // A --help anywhere among the command's arguments wins, even as another option's value. It exits
  // before the program folder or settings are touched.
  for (const std::string& a : args)
    if (a == "--help" || a == "-h") {
      std::printf("usage: millvane-cli [--home DIR] %s %s\n  %s\n", cmd->name, cmd->usage,
                  cmd->summary);
      return ExitOk;
    }

  // The environment is built only after all argument checks. The settings and messages are loaded
  // before the command runs, so every command sees them.
  NConsolePort port;
  NEnv env(port, findProgramFolder(home));
  env.ini.readSettings();
  env.msg.load();
  CliContext ctx{env, port, std::move(args)};
  return cmd->run(ctx);
}
