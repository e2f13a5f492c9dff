// Sections of the settings file that the workstation keeps itself (the recent files, the
// window's place): read as key = value lines, written back with every other line kept and the
// file replaced through a temporary file, so that it is never left half written.
#pragma once
#include <string>
#include <utility>
#include <vector>

using NSectionLines = std::vector<std::pair<std::string, std::string>>;

// The key = value lines of [name] (name without brackets), blanks around both trimmed; empty
// when the file or the section is missing.
NSectionLines readSettingsSection(const std::string& path, const std::string& name);
// Replaces the section [name] (or appends it) with the given lines; false when the file could
// not be written.
bool writeSettingsSection(const std::string& path, const std::string& name,
                          const NSectionLines& lines);
