// millvane-cli convert IN OUT: reads IN with the reader of its kind and writes OUT as DXF or
// text, chosen by OUT's extension.
#include <cstdio>
#include <string>

#include "commands.h"
#include "formats/ndxf.h"
#include "formats/nreaders.h"
#include "formats/ntxt.h"
#include "settings/nenv.h"
#include "store/ngraphic.h"

namespace {

std::string upperExtension(const std::string& name) {
  std::size_t slash = name.rfind('/');
  std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = name.substr(dot);
  for (char& c : ext)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return ext;
}

}  // namespace

int cmdConvert(CliContext& ctx) {
  if (ctx.args.size() != 2) return usageError("convert", "expected IN and OUT");
  const std::string& in = ctx.args[0];
  const std::string& out = ctx.args[1];
  std::string ext = upperExtension(out);
  bool toText = ext == ".TXT";
  if (ext != ".DXF" && !toText) return usageError("convert", "OUT must end with .dxf or .txt");
  NGraphic g(ctx.env, NGraphic::RoleCad);
  std::string error;
  if (!readDrawing(ctx.env, in, g, &error)) {
    std::fprintf(stderr, "millvane-cli convert: %s\n", error.c_str());
    return ExitFail;
  }
  bool ok = false;
  if (toText) {
    NTxt txt(ctx.env);
    ok = txt.WriteFile(out, g);
    if (!ok) error = "cannot write " + out;
  } else {
    NDxf dxf(ctx.env);
    ok = dxf.WriteFile(out, g);
    if (!ok) error = dxf.error();
  }
  if (!ok) {
    std::fprintf(stderr, "millvane-cli convert: %s\n", error.c_str());
    return ExitFail;
  }
  return ExitOk;
}
