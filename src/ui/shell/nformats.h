// The file formats as the workstation sees them: which reader a file name chooses, and the
// calls into the core's readers and writers.
#pragma once
#include <string>

class NEnv;
class NGraphic;
class NNcOrder;

enum class NFileKind { Dxf, Plt, Ger, Txt, Nc, None };

// The extension of the file name (not of its folders): from the last dot, dot included, in
// capitals; empty without a dot.
std::string extensionUpper(const std::string& path);
// .DXF, .PLT, .GER or any beginning with .G, .TXT, and .NC, .CNC, .D or a lone dot.
NFileKind fileKindOf(const std::string& path);
// Reads the file into the store (replacing its contents); false on failure. NC programs are
// read by the application's NC object.
bool readDrawingFile(NEnv& env, NFileKind kind, const std::string& path, NGraphic& g,
                     NNcOrder& nc);
// Writes the store as DXF (.DXF) or text (.TXT); false on failure or another extension.
bool writeDrawingFile(NEnv& env, const std::string& path, NGraphic& g);
