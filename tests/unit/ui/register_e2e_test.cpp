// The workstation registers its file types at start and removes them with /unregister, on a
// temporary data folder, with stand-ins for the database tools that count their runs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "runprogram.h"
#include "settings/nregister.h"
#include "testhome.h"

namespace {

namespace fs = std::filesystem;

struct Desktop {
  TestHome folder;
  std::string data, bin, log, script;
  Desktop() {
    data = folder.path() + "share";
    bin = folder.path() + "bin";
    log = folder.path() + "tools.log";
    fs::create_directories(bin);
    for (const char* tool : {"update-mime-database", "update-desktop-database"}) {
      const std::string path = bin + "/" + tool;
      writeFile(path, "#!/bin/sh\necho \"$(basename \"$0\") $*\" >> '" + log + "'\n");
      ::chmod(path.c_str(), 0755);
    }
    script = folder.file("quit.script");
    writeFile(script, "# nothing to do\n");
  }
  std::vector<EnvChange> env(bool display) const {
    const char* path = std::getenv("PATH");
    std::vector<EnvChange> e{{"XDG_DATA_HOME", data, false},
                             {"PATH", bin + ":" + (path ? path : "/usr/bin:/bin"), false},
                             {"MILLVANE_NO_REGISTER", "", true}};
    if (display) {
      e.push_back({"QT_QPA_PLATFORM", "offscreen", false});
    } else {
      // Without a display the toolkit cannot start: only work done before it can succeed.
      e.push_back({"DISPLAY", "", true});
      e.push_back({"WAYLAND_DISPLAY", "", true});
      e.push_back({"QT_QPA_PLATFORM", "xcb", false});
    }
    return e;
  }
  ProgramRun start() const {
    return runProgram(std::string(MILLVANE_BIN_DIR) + "/millvane",
                      {"--home", MILLVANE_BIN_DIR, "--script", script, "--quit"}, env(true));
  }
};

// One start registers and runs each tool once, and a second start with identical files must run
// neither; unregistering then removes only this program's three files and runs both tools again.
TEST(Registration, TwoStartsThenUnregisterWithoutDisplay) {
  Desktop d;
  ASSERT_EQ(d.start().exitCode, 0);
  const std::string entry = readFile(desktopEntryPath(d.data));
  const std::string package = readFile(mimePackagePath(d.data));
  const std::string icon = readFile(iconPath(d.data));
  ASSERT_FALSE(entry.empty());
  ASSERT_FALSE(package.empty());
  ASSERT_FALSE(icon.empty());
  // The entry names this executable.
  const std::string exe = fs::canonical(std::string(MILLVANE_BIN_DIR) + "/millvane").string();
  // Framed by newlines so the whole TryExec line must match the canonical path.
  EXPECT_NE(entry.find("\nTryExec=" + exe + "\n"), std::string::npos) << entry;
  const std::string once = readFile(d.log);
  EXPECT_EQ(once, "update-mime-database " + d.data + "/mime\nupdate-desktop-database " + d.data +
                      "/applications\n");

  ASSERT_EQ(d.start().exitCode, 0);
  EXPECT_EQ(readFile(desktopEntryPath(d.data)), entry);
  EXPECT_EQ(readFile(mimePackagePath(d.data)), package);
  EXPECT_EQ(readFile(iconPath(d.data)), icon);
  EXPECT_EQ(readFile(d.log), once);  // nothing changed, no tool ran

  // A foreign desktop entry that unregistering must leave in place.
  fs::create_directories(d.data + "/applications");
  writeFile(d.data + "/applications/other.desktop", "[Desktop Entry]\nName=Other\n");
  const ProgramRun un = runProgram(std::string(MILLVANE_BIN_DIR) + "/millvane", {"/unregister"},
                                   d.env(false));
  // Code 2 comes from the toolkit failing to start without a display; the files must already be
  // gone by then.
  EXPECT_EQ(un.exitCode, 2) << un.err;
  EXPECT_FALSE(fs::exists(desktopEntryPath(d.data)));
  EXPECT_FALSE(fs::exists(mimePackagePath(d.data)));
  EXPECT_FALSE(fs::exists(iconPath(d.data)));
  EXPECT_TRUE(fs::exists(d.data + "/applications/other.desktop"));
  // The same two tool lines as after the first start, once more.
  EXPECT_EQ(readFile(d.log), once + once);
}

TEST(Registration, NoRegisterLeavesTheDataFolderAlone) {
  Desktop d;
  std::vector<EnvChange> env = d.env(true);
  // Comes after env()'s own entry for this variable, so this run sees it set.
  env.push_back({"MILLVANE_NO_REGISTER", "1", false});
  const ProgramRun run = runProgram(std::string(MILLVANE_BIN_DIR) + "/millvane",
                                    {"--home", MILLVANE_BIN_DIR, "--script", d.script, "--quit"},
                                    env);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // Not even the data folder may be created.
  EXPECT_FALSE(fs::exists(d.data));
}

}  // namespace
