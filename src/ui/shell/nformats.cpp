#include "shell/nformats.h"

#include <cctype>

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

NFileKind fileKindOf(const std::string& path) {
  const std::string ext = extensionUpper(path);
  if (ext == ".DXF") return NFileKind::Dxf;
  if (ext == ".PLT") return NFileKind::Plt;
  if (ext == ".GER" || ext.rfind(".G", 0) == 0) return NFileKind::Ger;
  if (ext == ".TXT") return NFileKind::Txt;
  if (ext == ".NC" || ext == ".CNC" || ext == ".D" || ext == ".") return NFileKind::Nc;
  return NFileKind::None;
}

bool readDrawingFile(NEnv& env, NFileKind kind, const std::string& path, NGraphic& g,
                     NNcOrder& nc) {
  if (kind == NFileKind::Nc) return nc.ReadFile(path, g);
  env.ini.logText("No reader for this format yet:");
  env.ini.logText(path);
  return false;
}

bool writeDrawingFile(NEnv& env, const std::string& path, NGraphic& g) { return false; }
