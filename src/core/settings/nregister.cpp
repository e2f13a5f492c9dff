// File-type registration: the desktop entry, the MIME package and the icon, written only when
// they differ, removed only when they carry our mark.
#include "settings/nregister.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "base/nfiles.h"
#include "port/nport.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Every file we write carries this text; a file without it is somebody else's.
constexpr std::string_view Mark = "Millvane file-type registration";

// The types of the desktop entry. Known types are reused; the system's MIME database has no
// type for Gerber files, which gets the IANA-registered name.
constexpr std::array<std::string_view, 4> Types = {
    "image/vnd.dxf", "application/vnd.hp-hpgl", "application/vnd.gerber", "text/x.gcode"};

// What the package adds. DXF is known with its glob and magic and needs nothing. HPGL is
// known for *.hpgl only. G-code is known for *.gcode; NC programs carry many more extensions,
// of which .nc (NetCDF) and .d (D source) mean something else too. *.nc gets the same weight
// as NetCDF: a text file is then taken for a program and a binary one, by the NetCDF magic that
// the database lacks, for NetCDF. *.d gets a lower weight than D source, so that only the
// G-code magic takes a program from it and a D source stays D source. Gerber's *.gbr shares
// the weight of GIMP brushes, whose magic decides.
constexpr std::string_view Package = R"(
  <mime-type type="application/vnd.hp-hpgl">
    <comment>HPGL file</comment>
    <glob pattern="*.plt"/>
    <glob pattern="*.hpg"/>
  </mime-type>
  <mime-type type="application/vnd.gerber">
    <comment>Gerber photoplot file</comment>
    <comment xml:lang="de">Gerber-Fotoplotdatei</comment>
    <sub-class-of type="text/plain"/>
    <generic-icon name="image-x-generic"/>
    <glob pattern="*.ger"/>
    <glob pattern="*.gbr"/>
    <glob pattern="*.gbx"/>
    <glob pattern="*.gtl"/>
    <glob pattern="*.gbl"/>
    <glob pattern="*.gto"/>
    <glob pattern="*.gbo"/>
    <glob pattern="*.gts"/>
    <glob pattern="*.gbs"/>
    <glob pattern="*.gko"/>
    <glob pattern="*.gm1"/>
    <glob pattern="*.pho"/>
    <magic priority="40">
      <match type="string" value="G04" offset="0"/>
      <match type="string" value="%FS" offset="0"/>
      <match type="string" value="%MO" offset="0"/>
      <match type="string" value="%TF." offset="0"/>
    </magic>
  </mime-type>
  <mime-type type="text/x.gcode">
    <comment>G-code program</comment>
    <comment xml:lang="de">G-Code-Programm</comment>
    <sub-class-of type="text/plain"/>
    <glob pattern="*.gcode"/>
    <glob pattern="*.nc"/>
    <glob pattern="*.cnc"/>
    <glob pattern="*.tap"/>
    <glob pattern="*.ngc"/>
    <glob pattern="*.d" weight="40"/>
    <magic priority="40">
      <match type="string" value="%\n" offset="0"/>
      <match type="string" value="%\r\n" offset="0"/>
      <match type="string" value="G21" offset="0"/>
      <match type="string" value="G20" offset="0"/>
      <match type="string" value="G90" offset="0"/>
      <match type="string" value="G91" offset="0"/>
      <match type="string" value="G17" offset="0"/>
      <match type="string" value="G00" offset="0"/>
      <match type="string" value="G0 " offset="0"/>
      <match type="string" value="N10 G" offset="0"/>
      <match type="string" value="N1 G" offset="0"/>
      <match type="string" value="N5 G" offset="0"/>
      <match type="string" value="N100 G" offset="0"/>
      <match type="string" value="(" offset="0">
        <match type="string" value="\nG" offset="1:512"/>
        <match type="string" value="\nN" offset="1:512"/>
      </match>
      <match type="string" value=";" offset="0">
        <match type="string" value="\nG" offset="1:512"/>
      </match>
    </magic>
  </mime-type>
  <mime-type type="application/x-netcdf">
    <magic priority="50">
      <match type="string" value="CDF\001" offset="0"/>
      <match type="string" value="CDF\002" offset="0"/>
      <match type="string" value="\211HDF\r\n\032\n" offset="0"/>
    </magic>
  </mime-type>
)";

bool hasMark(const std::string& path) {
  std::string bytes;
  return readWholeFile(path, bytes) && bytes.find(Mark) != std::string::npos;
}

bool exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Writes bytes when the file differs; true when it was written.
bool writeWhenChanged(const std::string& path, const std::string& bytes) {
  std::string old;
  const bool present = exists(path);
  if (present) {
    if (!readWholeFile(path, old) || old.find(Mark) == std::string::npos) return false;
    if (old == bytes) return false;
  }
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  return replaceFile(path, bytes);
}

std::string iconText(const std::string& source) {
  std::string svg;
  if (source.empty() || !readWholeFile(source, svg)) return {};
  const std::string comment = "<!-- " + std::string(Mark) + " -->\n";
  // A comment may stand before the root element, but not before an XML declaration.
  if (svg.rfind("<?xml", 0) == 0) {
    const std::size_t end = svg.find("?>");
    if (end == std::string::npos) return {};
    std::size_t at = end + 2;
    if (at < svg.size() && svg[at] == '\n') ++at;
    return svg.substr(0, at) + comment + svg.substr(at);
  }
  return comment + svg;
}

struct Folders {
  bool mime = false, applications = false;
};

void runTools(const NRegistration& r, const Folders& f, NRegisterResult& result) {
  auto tool = [&](std::vector<std::string> argv) {
    result.toolsRun.push_back(argv);
    if (r.run) r.run(argv);
  };
  if (f.mime) tool({"update-mime-database", r.dataHome + "/mime"});
  if (f.applications) tool({"update-desktop-database", r.dataHome + "/applications"});
}

}  // namespace

std::string desktopEntryPath(const std::string& dataHome) {
  return dataHome + "/applications/millvane.desktop";
}

std::string mimePackagePath(const std::string& dataHome) {
  return dataHome + "/mime/packages/millvane.xml";
}

std::string iconPath(const std::string& dataHome) {
  return dataHome + "/icons/hicolor/scalable/apps/millvane.svg";
}

std::string dataHomeFromEnvironment() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // XDG_DATA_HOME must be absolute; a relative value is ignored, as desktops do.
  if (xdg && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (!home || home[0] != '/') return {};
  return std::string(home) + "/.local/share";
}

bool runAndWait(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

NRegistration registrationFor(const std::string& programFolder) {
  NRegistration r;
  r.dataHome = dataHomeFromEnvironment();
  std::error_code ec;
  r.executable = fs::read_symlink("/proc/self/exe", ec).string();
  if (ec) r.executable.clear();
  std::string folder = programFolder;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  r.iconSource = folder + "icons/1.svg";
  r.run = runAndWait;
  return r;
}

std::string escapeDesktopValue(std::string_view value) {
  std::string out;
  for (char c : value) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

std::string execArgument(std::string_view arg) {
  constexpr std::string_view Reserved = " \t\n\"'\\><~|&;$*?#()`";
  const bool quote = arg.empty() || arg.find_first_of(Reserved) != std::string_view::npos;
  std::string out;
  if (quote) out += '"';
  for (char c : arg) {
    if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) out += '\\';
    out += c;
    if (c == '%') out += '%';
  }
  if (quote) out += '"';
  return out;
}

std::vector<std::string> splitExec(std::string_view fileValue, const std::string& file) {
  // First the escapes of a string value, then the quoting of the Exec key.
  std::string value;
  for (std::size_t i = 0; i < fileValue.size(); ++i) {
    char c = fileValue[i];
    if (c == '\\' && i + 1 < fileValue.size()) {
      const char n = fileValue[++i];
      c = n == 's' ? ' ' : n == 'n' ? '\n' : n == 't' ? '\t' : n == 'r' ? '\r' : n;
    }
    value += c;
  }
  std::vector<std::string> args;
  std::string cur;
  bool inArg = false, quoted = false;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (quoted) {
      if (c == '\\' && i + 1 < value.size()) {
        cur += value[++i];
      } else if (c == '"') {
        quoted = false;
      } else {
        cur += c;
      }
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\n') {
      if (inArg) args.push_back(cur), cur.clear(), inArg = false;
      continue;
    }
    inArg = true;
    if (c == '"') {
      quoted = true;
    } else if (c == '%' && i + 1 < value.size()) {
      const char code = value[++i];
      if (code == '%') cur += '%';
      else if (code == 'f' || code == 'F' || code == 'u' || code == 'U') cur += file;
      // Other field codes (%i, %c, %k, deprecated ones) are dropped.
    } else {
      cur += c;
    }
  }
  if (inArg) args.push_back(cur);
  // An argument that was nothing but a dropped field code goes.
  std::erase_if(args, [](const std::string& a) { return a.empty(); });
  return args;
}

std::vector<std::string> registeredMimeTypes() { return {Types.begin(), Types.end()}; }

std::string desktopEntryText(const std::string& executable) {
  std::string types;
  for (std::string_view t : Types) types += std::string(t) + ';';
  return "[Desktop Entry]\n"
         "# " + std::string(Mark) + "; removed by \"millvane /unregister\".\n"
         "Type=Application\n"
         "Name=Millvane\n"
         "GenericName=CAD/CAM Workstation\n"
         "GenericName[de]=CAD/CAM-Arbeitsplatz\n"
         "Comment=Draw, view and edit 2D drawings and turn them into NC programs\n"
         "Comment[de]=2D-Zeichnungen zeichnen, ansehen, bearbeiten und in NC-Programme umsetzen\n"
         "Icon=millvane\n"
         "TryExec=" + escapeDesktopValue(executable) + "\n"
         "Exec=" + escapeDesktopValue(execArgument(executable)) + " %f\n"
         "Terminal=false\n"
         "Categories=Graphics;Engineering;\n"
         "MimeType=" + types + "\n"
         "StartupWMClass=millvane\n";
}

std::string mimePackageText() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!-- " + std::string(Mark) + "; removed by \"millvane /unregister\". -->\n"
         "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">" +
         std::string(Package) + "</mime-info>\n";
}

NRegisterResult registerFileTypes(const NRegistration& r) {
  NRegisterResult result;
  if (r.dataHome.empty() || r.dataHome[0] != '/' || r.executable.empty()) return result;
  Folders f;
  auto put = [&](const std::string& path, const std::string& bytes, bool& folder) {
    if (bytes.empty() || !writeWhenChanged(path, bytes)) return;
    result.changed.push_back(path);
    folder = true;
  };
  bool icons = false;
  put(mimePackagePath(r.dataHome), mimePackageText(), f.mime);
  put(desktopEntryPath(r.dataHome), desktopEntryText(r.executable), f.applications);
  put(iconPath(r.dataHome), iconText(r.iconSource), icons);
  runTools(r, f, result);
  return result;
}

NRegisterResult unregisterFileTypes(const NRegistration& r) {
  NRegisterResult result;
  if (r.dataHome.empty() || r.dataHome[0] != '/') return result;
  Folders f;
  bool icons = false;
  auto remove = [&](const std::string& path, bool& folder) {
    if (!hasMark(path) || ::unlink(path.c_str()) != 0) return;
    result.changed.push_back(path);
    folder = true;
  };
  remove(mimePackagePath(r.dataHome), f.mime);
  remove(desktopEntryPath(r.dataHome), f.applications);
  remove(iconPath(r.dataHome), icons);
  runTools(r, f, result);
  return result;
}

std::vector<std::string> plainTextEditor(NPort& port, const std::string& file) {
  std::string id;
  if (!port.runForOutput({"xdg-mime", "query", "default", "text/plain"}, id)) return {};
  id = id.substr(0, id.find_first_of("\r\n"));
  // A desktop file id is a plain file name; several ids may be given, the first counts.
  id = id.substr(0, id.find(';'));
  if (id.empty() || id == "millvane.desktop" || id.find('/') != std::string::npos ||
      id.find("..") != std::string::npos)
    return {};
  std::vector<std::string> dirs;
  if (const std::string home = dataHomeFromEnvironment(); !home.empty()) dirs.push_back(home);
  const char* sys = std::getenv("XDG_DATA_DIRS");
  std::string_view list = sys && *sys ? sys : "/usr/local/share:/usr/share";
  while (!list.empty()) {
    const std::size_t colon = list.find(':');
    if (!list.substr(0, colon).empty() && list[0] == '/') dirs.emplace_back(list.substr(0, colon));
    list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
  }
  for (const std::string& dir : dirs) {
    std::string bytes;
    if (!readWholeFile(dir + "/applications/" + id, bytes)) continue;
    // The Exec key of the [Desktop Entry] group; the first file found decides.
    bool inEntry = false;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
      std::size_t end = bytes.find('\n', pos);
      if (end == std::string::npos) end = bytes.size();
      std::string_view line(bytes.data() + pos, end - pos);
      pos = end + 1;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (!line.empty() && line[0] == '[') inEntry = line == "[Desktop Entry]";
      else if (inEntry && line.rfind("Exec=", 0) == 0) {
        std::vector<std::string> cmd = splitExec(line.substr(5), file);
        if (cmd.empty()) return {};
        const std::string name = fs::path(cmd[0]).filename().string();
        if (name == "millvane") return {};
        // A command without a field code gets the file at the end.
        if (line.find('%') == std::string_view::npos) cmd.push_back(file);
        return cmd;
      }
    }
    return {};
  }
  return {};
}
