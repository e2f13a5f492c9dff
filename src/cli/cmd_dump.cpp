// millvane-cli dump FILE: the store after reading FILE, as JSON Lines.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "commands.h"
#include "fonts/latin1.h"
#include "formats/nreaders.h"
#include "settings/nenv.h"
#include "store/ngraphic.h"

namespace {

// Appends s (UTF-8) as a JSON string.
void jsonString(std::string& out, std::string_view s) {
  out += '"';
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += ch;
    }
  }
  out += '"';
}

// Nine significant digits, without the user's locale; null for what JSON cannot hold.
void jsonFloat(std::string& out, float v) {
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(v), std::chars_format::general, 9);
  out.append(buf, r.ptr);
}

const char* kindName(const NElement& e) {
  if (e.has(LINE)) return "LINE";
  if (e.has(ARC)) return "ARC";
  if (e.has(CIRCLE)) return "CIRCLE";
  if (e.has(POINT)) return "POINT";
  if (e.has(TEXT)) return "TEXT";
  if (e.has(RAPID)) return "RAPID";
  return "NONE";
}

std::string headerLine(const std::string& file, const NGraphic& g) {
  std::string out = "{\"file\":";
  jsonString(out, file);
  out += ",\"elements\":" + std::to_string(g.elCount < 0 ? 0 : g.elCount) + ",\"layers\":[";
  bool first = true;
  for (const NLayer& l : g.layerTable) {
    if (!l.inUse()) continue;
    out += first ? "{\"name\":" : ",{\"name\":";
    first = false;
    jsonString(out, latin1ToUtf8(l.name));
    out += ",\"number\":" + std::to_string(l.number);
    out += l.shown() ? ",\"shown\":true}" : ",\"shown\":false}";
  }
  out += "]}\n";
  return out;
}

void elementLine(std::string& out, int i, const NElement& e, const NGraphic& g) {
  out += "{\"i\":" + std::to_string(i) + ",\"kind\":\"" + kindName(e) + "\",\"layer\":";
  const char* layer = g.layerName(e.Layernumber);
  jsonString(out, latin1ToUtf8(layer ? layer : ""));
  out += ",\"flags\":[";
  bool first = true;
  for (int bit = 0; bit < 32; ++bit) {
    if (!(e.flags & (1u << bit))) continue;
    const char* name = flagName(bit);
    if (!first) out += ',';
    first = false;
    jsonString(out, name ? name : std::to_string(bit));
  }
  out += ']';
  const std::pair<const char*, float> fields[] = {{"x1", e.x1}, {"y1", e.y1}, {"x2", e.x2},
                                                  {"y2", e.y2}, {"cx", e.cx}, {"cy", e.cy},
                                                  {"cr", e.cr}, {"a1", e.a1}, {"a2", e.a2}};
  for (const auto& [name, v] : fields) {
    out += ",\"";
    out += name;
    out += "\":";
    jsonFloat(out, v);
  }
  if (e.has(TEXT)) {
    out += ",\"text\":";
    const char* t = e.textPtr();
    std::size_t n = t && e.len > 0 ? strnlen(t, static_cast<std::size_t>(e.len)) : 0;
    jsonString(out, latin1ToUtf8(std::string_view(t ? t : "", n)));
  }
  out += "}\n";
}

}  // namespace

int cmdDump(CliContext& ctx) {
  if (ctx.args.size() != 1) return usageError("dump", "expected one FILE");
  const std::string& file = ctx.args[0];
  NGraphic g(ctx.env, NGraphic::RoleCad);
  std::string error;
  if (!readDrawing(ctx.env, file, g, &error)) {
    std::fprintf(stderr, "millvane-cli dump: %s\n", error.c_str());
    return ExitFail;
  }
  std::string out = headerLine(file, g);
  for (int i = 0; i < g.elCount; ++i) {
    elementLine(out, i, g.el(i), g);
    if (out.size() > (1u << 20)) {
      std::fwrite(out.data(), 1, out.size(), stdout);
      out.clear();
    }
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return std::fflush(stdout) == 0 ? ExitOk : ExitFail;
}
