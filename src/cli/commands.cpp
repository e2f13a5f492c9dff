/*
 * Holds the table of subcommands that main searches by name and prints for --help, and the two
 * ways of reporting a usage error. The by-name usageError looks the command up in that table, so a
 * command can report its usage knowing only its own name. A name missing from the table still
 * prints the reason, but without a usage line. Both forms return ExitUsage, so a command can
 * return the result directly.
 */
#include "commands.h"

#include <cstdio>
#include <cstring>

const std::vector<CliCommand>& cliCommands() {
  // Built once, on the first call, as a function-local static. Rows appear in --help in this
  // order, and each usage string is printed verbatim after the command name.
  static const std::vector<CliCommand> table = {
      {"settings", cmdSettings, "", "print every setting as Section.Key=value"},
      {"dump", cmdDump, "FILE", "read a drawing and print its layers and elements as JSON Lines"},
      {"report", cmdReport, "FILE",
       "read a drawing and tell what was read (elements, extent, unit, blocks) and what was skipped"},
      {"convert", cmdConvert, "IN OUT", "read a drawing and write it as DXF (.dxf) or text (.txt)"},
      {"render", cmdRender, "IN -o OUT.png [--size WxH] [--show rapid,open,markers]",
       "read a drawing, zoom to all and paint it into a PNG image (default 800x600)"},
      {"print", cmdPrint, "IN -o OUT.pdf [--scale 1:1|fit|A:B|FACTOR] [--page A4|A3|Letter|...] [--landscape]",
       "read a drawing and print it on one page of a PDF file, as the print preview places it"},
      {"cam", cmdCam,
       "IN -o OUT [--generator NAME] [--param L=V]... [--layer-param LAYER:L=V]... "
       "[--sorting n|l|c] [--direction n|2|3|s] [--optimize on|off|improve] [--center-lead-in on|off] "
       "[--offset [LAYER:]on|outside|inside] [--tool-diameter [LAYER:]D] [--depth [LAYER:]D] "
       "[--step-down [LAYER:]S] [--tabs [LAYER:]N] [--tab-width [LAYER:]W] [--tab-height [LAYER:]H] "
       "[--verify on|off]",
       "sort a drawing into contours, cut it to size and write it as an NC program"},
      {"machines", cmdMachines, "", "list the machine generators with their parameters"},
      {"nc-move", cmdNcMove, "IN OUT --dx X --dy Y [--decimals N]",
       "move an NC program by an offset"},
      {"nc-scale", cmdNcScale, "IN OUT --cx X --cy Y --factor F [--decimals N]",
       "scale an NC program about a centre"},
  };
  return table;
}

int usageError(const CliCommand& cmd, const std::string& why) {
  // An empty reason prints only the usage line.
  if (!why.empty()) std::fprintf(stderr, "millvane-cli %s: %s\n", cmd.name, why.c_str());
  std::fprintf(stderr, "usage: millvane-cli [--home DIR] %s %s\n", cmd.name, cmd.usage);
  return ExitUsage;
}

int usageError(const char* commandName, const std::string& why) {
  // The lookup is a linear scan for an exact, case-sensitive name.
  for (const CliCommand& c : cliCommands())
    if (std::strcmp(c.name, commandName) == 0) return usageError(c, why);
  std::fprintf(stderr, "millvane-cli: %s\n", why.c_str());
  return ExitUsage;
}
