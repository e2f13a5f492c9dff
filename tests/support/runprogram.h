// Runs a program of the build (millvane-cli) for end-to-end tests and captures what it prints.
#pragma once
#include <string>
#include <utility>
#include <vector>

struct ProgramRun {
  int exitCode = -1;  // -1 when the program could not be run or did not exit normally
  std::string out;    // standard output
  std::string err;    // standard error
};

// Runs program with args (argv[1]...), without a shell. env changes the environment of the
// child: a pair ("NAME", value) sets NAME, ("NAME", "") with unset=true removes it.
struct EnvChange {
  std::string name, value;
  bool unset = false;
};
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::vector<EnvChange>& env = {});

// The command-line tool of this build.
std::string cliPath();
