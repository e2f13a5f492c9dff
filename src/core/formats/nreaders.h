// The reader choice: which reader loads a drawing file, decided by the file name's extension.
#pragma once
#include <string>

class NEnv;
class NGraphic;

enum class NDrawingKind { Dxf, Plt, Ger, Txt, Nc, Unknown };

// The kind by the extension of the file name (the part of its last path component from the
// last dot, compared in capitals): ".DXF"; ".PLT"; ".GER" or any beginning with ".G"; ".TXT";
// ".NC", ".CNC", ".D" or a bare "."; anything else, or no dot, is Unknown.
NDrawingKind drawingKind(const std::string& name);

// The error of readDrawing when the user cancelled the text dialog of a text file: nothing to
// report.
extern const char* const kReadCancelled;

// Reads the drawing file into g with the reader of its kind, replacing g's elements and
// layers. False with the reason in *error (when given) when the kind is unknown or not
// supported, or the reader fails; g is then empty.
bool readDrawing(NEnv& env, const std::string& name, NGraphic& g, std::string* error);
