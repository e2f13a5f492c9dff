// The drawing formats: one table names each format once, with its extensions, how its first
// bytes are recognised, its reader and writer and its file-dialog filter. The command line,
// the workstation's file operations and its file dialogs all go through it.
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

class NEnv;
class NGraphic;
class NImportReport;
class NNcOrder;

enum class NDrawingKind { Dxf, Plt, Ger, Txt, Nc, Unknown };

// What a reader is handed besides the file and the store.
struct NTextSettings;

struct NReadJob {
  NEnv& env;
  // NC programs are read by this NC object (the workstation's own); by a fresh one when null.
  NNcOrder* nc = nullptr;
  // Filled by the reader when given: what was read and what was passed over.
  NImportReport* report = nullptr;
  // The text settings a text file starts the dialog with and keeps the choice in (the
  // workstation's own, kept for the program's life); a fresh set when null.
  NTextSettings* text = nullptr;
  // Why the read failed.
  std::string error;
};

struct NFormat {
  NDrawingKind kind;
  const char* name;         // "DXF"
  const char* description;  // the file dialogs' label: "DXF (Drawing Exchange Format)"
  // Extensions in lower case with their dot (".dxf"); "." is a name that ends with a dot.
  std::span<const char* const> extensions;
  // Extensions that begin with this (lower case, with the dot) belong to the format too, unless
  // another format names them exactly; empty for none.
  const char* extensionPrefix;
  // Whether the first bytes of a file are this format's beyond doubt; null: never recognised
  // by content (any bytes could be a text file).
  bool (*recognise)(std::string_view head);
  // Replaces the store's contents by the file's; false with job.error set (the store empty).
  bool (*read)(const std::string& path, NGraphic& g, NReadJob& job);
  // Writes the store; false with *error set. Null for formats that are only read.
  bool (*write)(NEnv& env, const std::string& path, NGraphic& g, std::string& error);
};

// Every format, in the order of the file dialogs.
std::span<const NFormat> drawingFormats();
const NFormat& formatOf(NDrawingKind kind);

// The extension of the file's own name (not of its folders) from its last dot, dot included,
// in lower case: ".dxf", "." for a name ending with a dot, empty without a dot.
std::string fileExtension(std::string_view path);
// The format the extension names, or null.
const NFormat* formatByExtension(std::string_view path);
// The format whose first bytes these are beyond doubt, or null.
const NFormat* formatByContent(std::string_view head);
// The format of a file: by its extension, else (an unknown extension or none) by its first
// bytes when they are unambiguous; null when neither tells.
const NFormat* formatOfFile(const std::string& path);

// The kind by the extension alone (Unknown when it names no format).
NDrawingKind drawingKind(const std::string& name);

// The error of readDrawing when the user cancelled the text dialog of a text file: nothing to
// report.
extern const char* const kReadCancelled;

// Reads the drawing file into g with the reader of its format (formatOfFile), replacing g's
// elements and layers. False with the reason in job.error when the format is unknown or the
// reader fails; g is then empty. The report, when given, also gets the file, the format and
// the store's elements and extent.
bool readDrawing(const std::string& name, NGraphic& g, NReadJob& job);
bool readDrawing(NEnv& env, const std::string& name, NGraphic& g, std::string* error);
// Writes g in the format that name's extension chooses; false with the reason in *error when
// that format cannot be written or the writer fails.
bool writeDrawing(NEnv& env, const std::string& name, NGraphic& g, std::string* error);
// The format a name would be written in, or null.
const NFormat* writerFor(std::string_view name);

// File-dialog filters: "DESCRIPTION (*.ext *.EXT ...)".
std::string dialogFilter(const NFormat& f);
// Every readable format after "All files (*)".
std::vector<std::string> openFilters();
// Every writable format.
std::vector<std::string> saveFilters();
// The extensions of the writable formats, for messages: ".dxf or .txt".
std::string writableExtensions();
