// The file formats as the workstation sees them: the calls into the core's readers and
// writers, with NC programs read by the application's NC object.
#pragma once
#include <string>

#include "formats/nreaders.h"

class NEnv;
class NGraphic;
class NNcOrder;

// The extension of the file name (not of its folders): from the last dot, dot included, in
// capitals; empty without a dot.
std::string extensionUpper(const std::string& path);
// Reads the file into the store, replacing its contents; false (with the reason in *error when
// given) on failure.
bool readDrawingFile(NEnv& env, const std::string& path, NGraphic& g, NNcOrder& nc,
                     std::string* error);
// Writes the store as DXF (.DXF) or text (.TXT); false (with the reason in *error when given)
// on failure or another extension.
bool writeDrawingFile(NEnv& env, const std::string& path, NGraphic& g,
                      std::string* error = nullptr);
