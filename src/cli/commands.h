// Subcommands of millvane-cli. Each lives in its own file and has one row in the table.
#pragma once
#include <string>
#include <vector>

class NEnv;
class NConsolePort;

struct CliContext {
  NEnv& env;
  NConsolePort& port;
  std::vector<std::string> args;  // the arguments after the subcommand's name
};

// Exit codes: 0 success, 1 failure (reason on standard error), 2 usage error, 3 the program was
// written but reading it back showed that it differs from the path meant.
enum CliExit { ExitOk = 0, ExitFail = 1, ExitUsage = 2, ExitMismatch = 3 };

struct CliCommand {
  const char* name;
  int (*run)(CliContext& ctx);
  const char* usage;    // arguments, after "millvane-cli NAME "
  const char* summary;  // one line for --help
};

const std::vector<CliCommand>& cliCommands();

// Prints "usage: ..." for a command to standard error and returns ExitUsage.
int usageError(const CliCommand& cmd, const std::string& why);
int usageError(const char* commandName, const std::string& why);

int cmdSettings(CliContext& ctx);
int cmdDump(CliContext& ctx);
int cmdReport(CliContext& ctx);
int cmdConvert(CliContext& ctx);
int cmdRender(CliContext& ctx);
int cmdPrint(CliContext& ctx);
int cmdCam(CliContext& ctx);
int cmdMachines(CliContext& ctx);
int cmdNcMove(CliContext& ctx);
int cmdNcScale(CliContext& ctx);
