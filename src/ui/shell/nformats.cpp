#include "shell/nformats.h"

#include <cctype>

#include "formats/ndxf.h"
#include "formats/ntxt.h"
#include "nc/nncorder.h"
#include "settings/nenv.h"
#include "store/ngraphic.h"

std::string extensionUpper(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot);
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ext;
}

bool readDrawingFile(NEnv& env, const std::string& path, NGraphic& g, NNcOrder& nc,
                     std::string* error) {
  if (drawingKind(path) == NDrawingKind::Nc) {
    if (nc.ReadFile(path, g)) return true;
    if (error)
      *error = nc.loadError().empty() ? "cannot read NC file " + path
                                      : "cannot read " + path + ": " + nc.loadError();
    return false;
  }
  return readDrawing(env, path, g, error);
}

bool writeDrawingFile(NEnv& env, const std::string& path, NGraphic& g, std::string* error) {
  const std::string ext = extensionUpper(path);
  if (ext == ".DXF") {
    NDxf dxf(env);
    if (dxf.WriteFile(path, g)) return true;
    if (error) *error = dxf.error();
    return false;
  }
  if (ext == ".TXT") {
    NTxt txt(env);
    if (txt.WriteFile(path, g)) return true;
    if (error) *error = "cannot write " + path;
    return false;
  }
  if (error) *error = "drawings are saved as .dxf or .txt, not as " + (ext.empty() ? "a file without extension" : ext);
  return false;
}
