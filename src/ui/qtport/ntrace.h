// Diagnostic traces for the developer, written to the user's cache folder
// ($XDG_CACHE_HOME/millvane, else ~/.cache/millvane).
#pragma once
#include <string>
#include <string_view>

// The trace folder, ending with '/'; empty when neither variable is set.
std::string traceFolder();
// Appends text to the named trace file; silently nothing when it cannot be opened.
void appendTrace(const std::string& fileName, std::string_view text);
