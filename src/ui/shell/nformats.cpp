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
    if (error) *error = "cannot read NC file " + path;
    return false;
  }
  return readDrawing(env, path, g, error);
}

bool writeDrawingFile(NEnv& env, const std::string& path, NGraphic& g) {
  const std::string ext = extensionUpper(path);
  if (ext == ".DXF") {
    NDxf dxf(env);
    return dxf.WriteFile(path, g);
  }
  if (ext == ".TXT") {
    NTxt txt(env);
    return txt.WriteFile(path, g);
  }
  return false;
}
