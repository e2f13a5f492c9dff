// The user's cache folder for diagnostic traces: $XDG_CACHE_HOME/millvane, else
// ~/.cache/millvane.
#pragma once
#include <string>

// The folder, ending with '/'; with create set it is created when missing. Empty when no
// folder can be named (neither an absolute XDG_CACHE_HOME nor HOME) or created.
std::string cacheFolder(bool create);
