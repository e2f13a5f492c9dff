/*
 * Finds the program folder from an explicit option, then an environment variable, then the running
 * executable's location, falling back to the current folder. Every result passes through
 * withSlash, so it ends with '/'.
 */
#include "settings/nhome.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

namespace {
std::string withSlash(std::string s) {
  if (s.empty()) s = ".";
  if (s.back() != '/') s += '/';
  return s;
}

std::string absolute(const std::string& p) {
  std::error_code ec;
  auto a = std::filesystem::absolute(p, ec);
  // On failure the path is returned as given; otherwise lexically_normal drops its "." and ".."
  // parts.
  return ec ? p : a.lexically_normal().string();
}
}  // namespace

std::string findProgramFolder(const std::string& homeOption) {
  if (!homeOption.empty()) return withSlash(absolute(homeOption));
  if (const char* env = std::getenv("MILLVANE_HOME"); env && *env) return withSlash(absolute(env));
  char buf[PATH_MAX + 1];
  // readlink does not terminate the buffer; the extra byte of buf leaves room for the terminator
  // even when n reaches PATH_MAX.
  ssize_t n = ::readlink("/proc/self/exe", buf, PATH_MAX);
  if (n > 0) {
    buf[n] = 0;
    return withSlash(std::filesystem::path(buf).parent_path().string());
  }
  return withSlash(absolute("."));
}
