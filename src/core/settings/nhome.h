// The program folder: where the executable and its data (machines, fonts, catalogs) live.
#pragma once
#include <string>

// homeOption (from --home) wins, then the environment variable MILLVANE_HOME, then the folder
// of the running executable. The result ends with '/'.
std::string findProgramFolder(const std::string& homeOption);
