#include "settings/ncache.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

std::string cacheFolder(bool create) {
  std::string base;
  // A relative XDG_CACHE_HOME is invalid and ignored, as the base directory rules ask.
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) return {};
    base = std::string(home) + "/.cache";
  }
  while (!base.empty() && base.back() == '/') base.pop_back();
  std::string folder = base + "/millvane/";
  if (create) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder, ec)) return {};
  }
  return folder;
}
