// millvane-cli end to end: the settings command and the command line's usage errors.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "runprogram.h"
#include "testhome.h"

namespace {

namespace fs = std::filesystem;

const std::string kData = std::string(MILLVANE_TEST_DATA) + "/settings/";

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
  for (std::size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size()))
    s.replace(p, from.size(), to);
  return s;
}

// The expected output of a fixture, with its placeholders filled in.
std::string expected(const std::string& fixture, const std::string& home,
                     const std::string& opener = "") {
  return replaceAll(replaceAll(readFile(kData + fixture), "@HOME@", home), "@OPENER@", opener);
}

// The command line with a fixed environment: no MILLVANE_HOME, and a PATH that holds only the
// given folder (empty: a folder without programs), so that the desktop opener is predictable.
class Cli : public ::testing::Test {
 protected:
  ProgramRun run(const std::vector<std::string>& args, std::vector<EnvChange> env = {}) {
    env.push_back({"PATH", pathDir.path(), false});
    bool homeGiven = false;
    for (const EnvChange& e : env) homeGiven = homeGiven || e.name == "MILLVANE_HOME";
    if (!homeGiven) env.push_back({"MILLVANE_HOME", "", true});
    return runProgram(cliPath(), args, env);
  }
  void addOpener() {
    pathDir.write("xdg-open", "#!/bin/sh\nexit 0\n");
    ASSERT_EQ(::chmod(pathDir.file("xdg-open").c_str(), 0755), 0);
  }
  TestHome pathDir;
  TestHome home;
};

TEST_F(Cli, SettingsReflectTheSettingsFile) {
  home.write("millvane.ini", readFile(kData + "custom/millvane.ini"));
  ProgramRun r = run({"--home", home.path(), "settings"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, expected("custom/settings.expected", home.path()));
}

TEST_F(Cli, SettingsWithoutFileAreTheDefaults) {
  ProgramRun r = run({"--home", home.path(), "settings"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, expected("defaults.expected", home.path()));
  // The catalog is missing too: the workstation's box goes to standard error.
  EXPECT_NE(r.err.find("Can't open file 'english.mes'"), std::string::npos);
}

TEST_F(Cli, DesktopOpenerWhenTheKeysAreMissing) {
  addOpener();
  home.write("millvane.ini", "[CAD]\nSnapRange=32\n");
  ProgramRun r = run({"--home=" + home.path(), "settings"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, expected("defaults.expected", home.path(), pathDir.file("xdg-open")));
}

TEST_F(Cli, ProgramFolderFromTheEnvironmentAndTheOption) {
  TestHome other;
  other.write("millvane.ini", "[CAD]\nSnapRange=77\n");
  home.write("millvane.ini", "[CAD]\nSnapRange=55\n");
  ProgramRun fromEnv = run({"settings"}, {{"MILLVANE_HOME", other.path(), false}});
  EXPECT_NE(fromEnv.out.find("CAD.SnapRange=77\n"), std::string::npos) << fromEnv.err;
  ProgramRun optionWins =
      run({"--home", home.path(), "settings"}, {{"MILLVANE_HOME", other.path(), false}});
  EXPECT_NE(optionWins.out.find("CAD.SnapRange=55\n"), std::string::npos) << optionWins.err;
}

TEST_F(Cli, FreshBuildPrintsTheShippedSettings) {
  // Without --home the program folder is the executable's, where the build put data/. The
  // shipped millvane.ini differs from the built-in defaults only in the tooltip timing, which it
  // makes long enough to read.
  std::string bin = fs::canonical(MILLVANE_BIN_DIR).string() + "/";
  ProgramRun r = run({"settings"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, expected("shipped.expected", bin));
  EXPECT_EQ(r.err, "");  // the shipped catalog is found
}

TEST_F(Cli, OutputIgnoresTheLocale) {
  GermanLocale de;
  REQUIRE_GERMAN_LOCALE(de);
  home.write("millvane.ini", readFile(kData + "custom/millvane.ini"));
  ProgramRun r = run({"--home", home.path(), "settings"}, {{"LC_ALL", "de_DE.UTF-8", false}});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, expected("custom/settings.expected", home.path()));
}

TEST_F(Cli, UsageErrors) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"unknown command", {"frobnicate"}},
      {"unknown option", {"--frob", "settings"}},
      {"no command", {}},
      {"home without folder", {"--home"}},
      {"argument to settings", {"settings", "extra"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRun r = run(c.args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("usage: millvane-cli"), std::string::npos) << r.err;
  }
}

TEST_F(Cli, HelpAndVersion) {
  ProgramRun help = run({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("settings"), std::string::npos);
  EXPECT_NE(help.out.find("--home DIR"), std::string::npos);
  ProgramRun version = run({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out.rfind("millvane-cli ", 0), 0u);
  ProgramRun commandHelp = run({"settings", "--help"});
  EXPECT_EQ(commandHelp.exitCode, 0);
  EXPECT_NE(commandHelp.out.find("usage: millvane-cli"), std::string::npos);
}

}  // namespace
