#include "shell/nsettingsection.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

bool isSection(const std::string& line) {
  const std::string t = trimmed(line);
  return !t.empty() && t.front() == '[';
}

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  if (in) s << in.rdbuf();
  return s.str();
}

}  // namespace

NSectionLines readSettingsSection(const std::string& path, const std::string& name) {
  NSectionLines out;
  const std::string header = "[" + name + "]";
  bool inside = false;
  for (const std::string& line : splitLines(readAll(path))) {
    if (isSection(line)) {
      inside = trimmed(line) == header;
      continue;
    }
    if (!inside) continue;
    const std::string t = trimmed(line);
    const auto eq = t.find('=');
    if (t.empty() || t[0] == ';' || eq == std::string::npos) continue;
    out.emplace_back(trimmed(t.substr(0, eq)), trimmed(t.substr(eq + 1)));
  }
  return out;
}

bool writeSettingsSection(const std::string& path, const std::string& name,
                          const NSectionLines& lines) {
  const std::string header = "[" + name + "]";
  std::string out;
  bool inside = false;
  for (const std::string& line : splitLines(readAll(path))) {
    if (isSection(line)) inside = trimmed(line) == header;
    if (inside) continue;
    out += line;
    out += '\n';
  }
  if (out.size() >= 2 && out[out.size() - 2] != '\n') out += '\n';
  out += header;
  out += '\n';
  for (const auto& [key, value] : lines) out += key + "=" + value + "\n";

  const std::string tmp = path + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f.write(out.data(), static_cast<std::streamsize>(out.size()));
    f.flush();
    if (!f) {
      f.close();
      std::remove(tmp.c_str());
      return false;
    }
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}
