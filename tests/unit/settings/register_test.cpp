// File-type registration below a temporary data folder: what is written, when the database
// tools run, what unregistering removes, and the quoting of the desktop entry's Exec key.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "settings/nregister.h"
#include "testhome.h"

namespace {

namespace fs = std::filesystem;

struct DataFolder {
  TestHome home;  // the data folder
  std::vector<std::vector<std::string>> ran;
  NRegistration reg;
  explicit DataFolder(const std::string& executable = "/opt/millvane/bin/millvane") {
    reg.dataHome = home.path() + "share";
    reg.executable = executable;
    home.write("icon.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>\n");
    reg.iconSource = home.file("icon.svg");
    reg.run = [this](const std::vector<std::string>& argv) {
      ran.push_back(argv);
      return true;
    };
  }
  std::vector<std::string> files() const {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(reg.dataHome))
      if (e.is_regular_file()) out.push_back(fs::relative(e.path(), reg.dataHome).string());
    std::sort(out.begin(), out.end());
    return out;
  }
};

// writeFile with the folders it needs.
void put(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  writeFile(path, bytes);
}

std::string toolNames(const std::vector<std::vector<std::string>>& ran) {
  std::string s;
  for (const auto& argv : ran) s += argv.at(0) + " " + argv.at(1) + "\n";
  return s;
}

TEST(Register, TwoStartsGiveIdenticalFilesAndRunTheToolsOnce) {
  DataFolder s;
  const NRegisterResult first = registerFileTypes(s.reg);
  EXPECT_EQ(first.changed.size(), 3u);
  EXPECT_EQ(s.files(), (std::vector<std::string>{"applications/millvane.desktop",
                                                 "icons/hicolor/scalable/apps/millvane.svg",
                                                 "mime/packages/millvane.xml"}));
  const std::string d = s.reg.dataHome;
  EXPECT_EQ(toolNames(s.ran), "update-mime-database " + d + "/mime\nupdate-desktop-database " +
                                  d + "/applications\n");
  const std::string desktop = readFile(desktopEntryPath(d)), mime = readFile(mimePackagePath(d)),
                    icon = readFile(iconPath(d));
  EXPECT_NE(desktop.find("\nExec=/opt/millvane/bin/millvane %f\n"), std::string::npos);
  EXPECT_NE(desktop.find("\nMimeType=image/vnd.dxf;application/vnd.hp-hpgl;"
                         "application/vnd.gerber;text/x.gcode;\n"),
            std::string::npos);
  EXPECT_NE(icon.find("<svg"), std::string::npos);

  const NRegisterResult second = registerFileTypes(s.reg);
  EXPECT_TRUE(second.changed.empty());
  EXPECT_TRUE(second.toolsRun.empty());
  EXPECT_EQ(s.ran.size(), 2u);
  EXPECT_EQ(readFile(desktopEntryPath(d)), desktop);
  EXPECT_EQ(readFile(mimePackagePath(d)), mime);
  EXPECT_EQ(readFile(iconPath(d)), icon);

  // A program that moved rewrites the desktop entry alone, and only its database is updated.
  s.reg.executable = "/usr/local/bin/millvane";
  const NRegisterResult moved = registerFileTypes(s.reg);
  EXPECT_EQ(moved.changed, (std::vector<std::string>{desktopEntryPath(d)}));
  EXPECT_EQ(toolNames(moved.toolsRun), "update-desktop-database " + d + "/applications\n");
}

TEST(Register, UnregisterRemovesExactlyOurFiles) {
  DataFolder s;
  registerFileTypes(s.reg);
  const std::string d = s.reg.dataHome;
  // Somebody else's desktop entry and MIME package beside ours.
  put(d + "/applications/editor.desktop", "[Desktop Entry]\nName=Editor\nExec=ed %f\n");
  put(d + "/mime/packages/other.xml", "<mime-info/>\n");
  s.ran.clear();
  const NRegisterResult gone = unregisterFileTypes(s.reg);
  EXPECT_EQ(gone.changed.size(), 3u);
  std::vector<std::string> left;
  for (const std::string& f : s.files())
    if (f.rfind("mime/packages/", 0) == 0 || f.rfind("applications/", 0) == 0 ||
        f.rfind("icons/", 0) == 0)
      left.push_back(f);
  EXPECT_EQ(left, (std::vector<std::string>{"applications/editor.desktop",
                                            "mime/packages/other.xml"}));
  EXPECT_EQ(toolNames(s.ran), "update-mime-database " + d + "/mime\nupdate-desktop-database " +
                                  d + "/applications\n");
  // Nothing left to remove: no tool runs.
  EXPECT_TRUE(unregisterFileTypes(s.reg).toolsRun.empty());
}

TEST(Register, AFileOfOurNameThatWeDidNotWriteStays) {
  DataFolder s;
  const std::string d = s.reg.dataHome;
  const std::string own = "[Desktop Entry]\nName=My Millvane\nExec=/home/me/mv %f\n";
  put(desktopEntryPath(d), own);
  registerFileTypes(s.reg);
  EXPECT_EQ(readFile(desktopEntryPath(d)), own);
  unregisterFileTypes(s.reg);
  EXPECT_EQ(readFile(desktopEntryPath(d)), own);
  EXPECT_FALSE(fs::exists(mimePackagePath(d)));
}

TEST(Register, NothingWithoutADataFolderOrExecutable) {
  DataFolder s;
  s.reg.dataHome = "relative/share";
  EXPECT_TRUE(registerFileTypes(s.reg).changed.empty());
  s.reg.dataHome.clear();
  EXPECT_TRUE(registerFileTypes(s.reg).changed.empty());
  EXPECT_TRUE(s.ran.empty());
}

// An executable path with blanks and the characters the Exec key reserves: written quoted and
// escaped, it reads back as the same one argument, and the file as the next.
TEST(Register, ExecQuotingRoundTrips) {
  static const struct {
    const char* path;
    const char* exec;  // the value as it stands in the file
  } Cases[] = {
      {"/opt/millvane/millvane", "/opt/millvane/millvane %f"},
      {"/home/ann/my programs/millvane", "\"/home/ann/my programs/millvane\" %f"},
      {"/opt/a\"b$c`d/m", "\"/opt/a\\\\\"b\\\\$c\\\\`d/m\" %f"},
      {"/opt/back\\slash/m", "\"/opt/back\\\\\\\\slash/m\" %f"},
      {"/opt/100%/m", "/opt/100%%/m %f"},
      {"/opt/x;y/m", "\"/opt/x;y/m\" %f"},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.path);
    const std::string entry = desktopEntryText(c.path);
    const std::size_t at = entry.find("\nExec=");
    ASSERT_NE(at, std::string::npos);
    const std::string exec = entry.substr(at + 6, entry.find('\n', at + 1) - at - 6);
    EXPECT_EQ(exec, c.exec);
    EXPECT_EQ(splitExec(exec, "/data/part one.dxf"),
              (std::vector<std::string>{c.path, "/data/part one.dxf"}));
  }
  // Other field codes are dropped; %U stands for the file as %f does.
  EXPECT_EQ(splitExec("kate -b %U %i", "/x.nc"), (std::vector<std::string>{"kate", "-b", "/x.nc"}));
}

TEST(Register, DataHomeFollowsTheBaseDirectoryRules) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const std::string keep = oldXdg ? oldXdg : "";
  ::setenv("XDG_DATA_HOME", "/tmp/xdg-data", 1);
  EXPECT_EQ(dataHomeFromEnvironment(), "/tmp/xdg-data");
  ::setenv("XDG_DATA_HOME", "relative", 1);  // ignored
  ::setenv("HOME", std::getenv("HOME") ? std::getenv("HOME") : "/root", 1);
  EXPECT_EQ(dataHomeFromEnvironment(), std::string(std::getenv("HOME")) + "/.local/share");
  if (oldXdg) ::setenv("XDG_DATA_HOME", keep.c_str(), 1);
  else ::unsetenv("XDG_DATA_HOME");
}

// The package is a well-formed shared MIME-info package: the database tool accepts it and
// creates the types. Only where the tool is installed (it is not needed to build or run).
TEST(Register, TheMimeDatabaseToolAcceptsThePackage) {
  TestHome home;
  if (!runAndWait({"update-mime-database", "-v"})) GTEST_SKIP() << "no update-mime-database";
  put(home.path() + "mime/packages/millvane.xml", mimePackageText());
  ASSERT_TRUE(runAndWait({"update-mime-database", home.path() + "mime"}));
  EXPECT_TRUE(fs::exists(home.path() + "mime/text/x.gcode.xml"));
  EXPECT_TRUE(fs::exists(home.path() + "mime/application/vnd.gerber.xml"));
  const std::string globs = readFile(home.path() + "mime/globs2");
  EXPECT_NE(globs.find("50:text/x.gcode:*.nc"), std::string::npos);
  EXPECT_NE(globs.find("40:text/x.gcode:*.d"), std::string::npos);
  EXPECT_NE(globs.find("50:application/vnd.hp-hpgl:*.plt"), std::string::npos);
}

// The editor's fallback asks for the default application of plain text and starts its Exec
// command with the file; Millvane itself is never chosen.
TEST(Register, PlainTextEditorComesFromTheDesktopEntry) {
  TestHome home;
  const char* oldDirs = std::getenv("XDG_DATA_DIRS");
  const std::string keepDirs = oldDirs ? oldDirs : "";
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const std::string keepXdg = oldXdg ? oldXdg : "";
  ::setenv("XDG_DATA_HOME", (home.path() + "user").c_str(), 1);
  ::setenv("XDG_DATA_DIRS", (home.path() + "sys").c_str(), 1);
  put(home.path() + "sys/applications/org.example.Edit.desktop",
            "[Desktop Entry]\nName=Edit\n[Desktop Action new]\nExec=wrong\n");
  put(home.path() + "user/applications/org.example.Edit.desktop",
            "[Desktop Entry]\nName=Edit\nExec=\"/opt/my edit/edit\" --new %F\n"
            "[Desktop Action new]\nExec=wrong\n");
  NScriptPort port;
  port.outputs = {{"xdg-mime query default text/plain", "org.example.Edit.desktop\n"}};
  EXPECT_EQ(plainTextEditor(port, "/data/a b.nc"),
            (std::vector<std::string>{"/opt/my edit/edit", "--new", "/data/a b.nc"}));
  port.outputs = {{"xdg-mime query default text/plain", "millvane.desktop\n"}};
  EXPECT_TRUE(plainTextEditor(port, "/data/a.nc").empty());
  port.outputs = {{"xdg-mime query default text/plain", "../../etc/x.desktop\n"}};
  EXPECT_TRUE(plainTextEditor(port, "/data/a.nc").empty());
  port.outputs.clear();
  EXPECT_TRUE(plainTextEditor(port, "/data/a.nc").empty());
  // openInEditor with the desktop opener as editor takes that path and never xdg-open.
  TestEnv t;
  t.port.outputs = {{"xdg-mime query default text/plain", "org.example.Edit.desktop"}};
  t.env.ini.EditorPath = "/usr/bin/xdg-open";
  t.env.msg.openInEditor("/data/part.nc");
  EXPECT_TRUE(t.port.started.empty());
  ASSERT_EQ(t.port.commands.size(), 1u);
  EXPECT_EQ(t.port.commands[0],
            (std::vector<std::string>{"/opt/my edit/edit", "--new", "/data/part.nc"}));
  t.port.outputs = {{"xdg-mime query default text/plain", "millvane.desktop"}};
  t.env.msg.set(395, "No program could open:");
  t.env.msg.openInEditor("/data/part.nc");
  EXPECT_EQ(t.port.commands.size(), 1u);
  ASSERT_EQ(t.port.boxes.size(), 1u);
  EXPECT_EQ(t.port.boxes[0].text, "No program could open:\n\n/data/part.nc");
  if (oldDirs) ::setenv("XDG_DATA_DIRS", keepDirs.c_str(), 1);
  else ::unsetenv("XDG_DATA_DIRS");
  if (oldXdg) ::setenv("XDG_DATA_HOME", keepXdg.c_str(), 1);
  else ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
