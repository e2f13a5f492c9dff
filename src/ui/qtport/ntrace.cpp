#include "qtport/ntrace.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

std::string traceFolder() {
  std::string base;
  if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache == '/')
    base = cache;
  else if (const char* home = std::getenv("HOME"); home && *home)
    base = std::string(home) + "/.cache";
  else
    return {};
  return base + "/millvane/";
}

void appendTrace(const std::string& fileName, std::string_view text) {
  const std::string folder = traceFolder();
  if (folder.empty()) return;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  std::FILE* f = std::fopen((folder + fileName).c_str(), "ab");
  if (!f) return;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}
