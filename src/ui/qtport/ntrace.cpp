/*
 * Finds the trace folder, and appends text to a named file in it, opening and closing the file on
 * each call.
 */
#include "qtport/ntrace.h"

#include <cstdio>

#include "settings/ncache.h"

std::string traceFolder() { return cacheFolder(false); }

void appendTrace(const std::string& fileName, std::string_view text) {
  const std::string folder = cacheFolder(true);
  if (folder.empty()) return;
  std::FILE* f = std::fopen((folder + fileName).c_str(), "ab");
  if (!f) return;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}
