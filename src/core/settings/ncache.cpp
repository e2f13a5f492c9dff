/*
 * Names the per-user cache folder from XDG_CACHE_HOME or else HOME and, on request, makes sure it
 * exists. Trailing slashes of either variable are stripped first, so joining the parts never
 * doubles a slash.
 */
#include "settings/ncache.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {
std::string withoutTrailingSlashes(std::string s) {
  while (!s.empty() && s.back() == '/') s.pop_back();
  return s;
}
}  // namespace

std::string cacheFolder(bool create) {
  std::string base;
  // A relative XDG_CACHE_HOME is invalid and ignored, as the base directory rules ask.
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (xdg && xdg[0] == '/') {
    base = withoutTrailingSlashes(xdg);
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) return {};
    base = withoutTrailingSlashes(home) + "/.cache";
  }
  std::string folder = base + "/millvane/";
  if (create) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The error code of create_directories is not checked on its own: whether a directory stands
    // there afterwards decides, so an existing folder passes too.
    if (!std::filesystem::is_directory(folder, ec)) return {};
  }
  return folder;
}
