#include "formats/nreaders.h"

#include <string_view>
#include <type_traits>

#include "formats/ndxf.h"
#include "formats/nger.h"
#include "formats/nplt.h"
#include "formats/ntxt.h"
#include "nc/nncorder.h"
#include "store/ngraphic.h"

NDrawingKind drawingKind(const std::string& name) {
  // Only the file's own name counts: a dot in a folder name is no extension.
  std::size_t slash = name.rfind('/');
  std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    return NDrawingKind::Unknown;
  std::string ext = name.substr(dot);
  for (char& c : ext)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (ext == ".DXF") return NDrawingKind::Dxf;
  if (ext == ".PLT") return NDrawingKind::Plt;
  if (ext == ".GER" || ext.rfind(".G", 0) == 0) return NDrawingKind::Ger;
  if (ext == ".TXT") return NDrawingKind::Txt;
  if (ext == ".NC" || ext == ".CNC" || ext == ".D" || ext == ".") return NDrawingKind::Nc;
  return NDrawingKind::Unknown;
}

const char* const kReadCancelled = "the import was cancelled";

namespace {

bool refuse(NGraphic& g, std::string* error, std::string why) {
  g.allocElements(0);
  g.resetLayers();
  if (error) *error = std::move(why);
  return false;
}

// A reader of the common shape: ReadFile(name, store) -> bool.
template <class Reader>
bool readWith(NEnv& env, const std::string& name, NGraphic& g, std::string* error,
              std::string_view what) {
  Reader reader(env);
  if (reader.ReadFile(name, g)) return true;
  if (!error) return false;
  if constexpr (std::is_same_v<Reader, NTxt>) {
    if (reader.cancelled()) {
      *error = kReadCancelled;
      return false;
    }
  }
  // A file that could not be loaded at all says why (missing, a folder, unreadable).
  *error = "cannot read " + std::string(what) + " file " + name;
  if constexpr (requires { reader.loadError(); }) {
    if (!reader.loadError().empty()) *error = "cannot read " + name + ": " + reader.loadError();
  }
  return false;
}

}  // namespace

bool readDrawing(NEnv& env, const std::string& name, NGraphic& g, std::string* error) {
  switch (drawingKind(name)) {
    case NDrawingKind::Dxf: {
      NDxf dxf(env);
      if (dxf.ReadFile(name, g)) return true;
      if (error) *error = dxf.error();
      return false;
    }
    case NDrawingKind::Plt: return readWith<NPlt>(env, name, g, error, "HPGL");
    case NDrawingKind::Ger: return readWith<NGer>(env, name, g, error, "Gerber");
    case NDrawingKind::Txt: return readWith<NTxt>(env, name, g, error, "text");
    case NDrawingKind::Nc: {
      NNcOrder nc(env);
      if (nc.ReadFile(name, g)) return true;
      if (!error) return false;
      if (!nc.loadError().empty())
        *error = "cannot read " + name + ": " + nc.loadError();
      else
        *error = "cannot read NC file " + name + (nc.readError.empty() ? "" : ": " + nc.readError);
      return false;
    }
    case NDrawingKind::Unknown: break;
  }
  return refuse(g, error, "unknown file type: " + name);
}
