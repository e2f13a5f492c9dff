/*
 * Renders a store for inspection in two forms. The HTML path runs writeStoreHtml through the
 * header, undo register, layer and element sections; each is a table built by row from cells that
 * the helpers have already escaped, and dumpStoreHtml saves that page in the cache folder. The
 * JSON Lines path builds a header line, then one line per element slot, into a string buffer that
 * is written out in pieces. Both name flag bits through flagName and fall back to the bit number.
 * Both format numbers with std::to_chars, so the user's locale never changes the output.
 */
#include "store/ndump.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string_view>

#include "fonts/latin1.h"
#include "settings/ncache.h"
#include "store/ngraphic.h"

namespace {

// HTML text of UTF-8 input: markup characters as entities, control characters as \xNN,
// line feeds as line breaks.
std::string escape(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (char ch : utf8) {
    auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      case '\n':
        out += "<br>";
        break;
      default:
        // Bytes from 0x80 up fall through to the default and are copied unchanged, so UTF-8
        // sequences survive. Other control bytes, tab and carriage return included, become visible
        // text such as \x09.
        if (c < 0x20 || c == 0x7F) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\x%02X", c);
          out += buf;
        } else {
          out += ch;
        }
    }
  }
  return out;
}

std::string latin1Html(const char* text, std::size_t maxLen) {
  // The text ends at its first NUL or after maxLen bytes, whichever comes first, so a full
  // fixed-size field without a terminator is still read within its bounds.
  return escape(latin1ToUtf8(std::string_view(text, strnlen(text, maxLen))));
}

std::string num(float v) {
  char buf[40];
  // Without a precision, std::to_chars gives the shortest form that reads back as the same float,
  // e.g. 0.1f as "0.1", always with a dot.
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string num(long long v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string hex(std::uint32_t v) {
  char buf[16];
  // Always eight upper-case hex digits after the prefix, e.g. 5 as 0x00000005.
  std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(v));
  return buf;
}

// Names the set bits from bit 0 upwards, separated by spaces; bits without a name (27 to 31)
// appear as bit27 and so on. Zero flags give an empty string.
std::string flagNames(std::uint32_t flags) {
  std::string s;
  for (int bit = 0; bit < 32; ++bit) {
    if (!(flags & (1u << bit))) continue;
    if (!s.empty()) s += ' ';
    const char* name = flagName(bit);
    s += name ? std::string(name) : "bit" + num(static_cast<long long>(bit));
  }
  return s;
}

// Cells are written exactly as given, so every caller escapes its text first; the tag "th" makes a
// heading row.
void row(std::ostream& out, std::initializer_list<std::string> cells, const char* tag = "td") {
  out << "<tr>";
  for (const std::string& c : cells) out << '<' << tag << '>' << c << "</" << tag << '>';
  out << "</tr>\n";
}

void writeHeader(const NGraphic& g, std::ostream& out) {
  out << "<h2>Store</h2>\n<table>\n";
  auto field = [&](const char* name, const std::string& value) { row(out, {name, value}); };
  field("role", num(static_cast<long long>(g.role)));
  field("fileName", escape(g.fileName));
  field("elCount", num(static_cast<long long>(g.elCount)));
  field("elCapacity", num(static_cast<long long>(g.elCapacity)));
  field("elLast", num(static_cast<long long>(g.elLast)));
  field("dragCount", num(static_cast<long long>(g.dragCount)));
  field("actualLayer", num(static_cast<long long>(g.actualLayer)));
  field("zoom", num(g.zoom));
  field("offsetX, offsetY",
        num(static_cast<long long>(g.offsetX)) + ", " + num(static_cast<long long>(g.offsetY)));
  out << "</table>\n";
}

void writeUndo(const NGraphic& g, std::ostream& out) {
  out << "<h2>Undo register</h2>\n<table>\n";
  row(out, {"undoP", "redoP", "nextP"}, "th");
  row(out, {num(static_cast<long long>(g.undoP)), num(static_cast<long long>(g.redoP)),
            num(static_cast<long long>(g.nextP))});
  out << "</table>\n<table>\n";
  row(out, {"positions", "undoReg"}, "th");
  // The register is shown in rows of 50 characters, each labelled by its first and last position,
  // e.g. 0-49, 50-99.
  for (int from = 0; from < NGraphic::UndoLimit; from += 50) {
    std::string chars(g.undoReg + from, g.undoReg + from + 50);
    row(out, {num(static_cast<long long>(from)) + "-" + num(static_cast<long long>(from + 49)),
              escape(chars)});
  }
  out << "</table>\n";
}

void writeLayers(const NGraphic& g, std::ostream& out) {
  out << "<h2>Layers</h2>\n<table>\n";
  row(out, {"entry", "flags", "in use", "shown", "name", "number"}, "th");
  for (std::size_t i = 0; i < g.layerTable.size(); ++i) {
    const NLayer& l = g.layerTable[i];
    row(out, {num(static_cast<long long>(i)), hex(l.flags), l.inUse() ? "yes" : "no",
              l.shown() ? "yes" : "no", latin1Html(l.name, sizeof l.name),
              num(static_cast<long long>(l.number))});
  }
  out << "</table>\n";
}

void writeElements(const NGraphic& g, std::ostream& out) {
  out << "<h2>Elements</h2>\n<table>\n";
  row(out,
      {"index", "flags", "flag names", "graphic", "Layernumber", "Contour", "unumD", "unumC", "x1",
       "y1", "x2", "y2", "cx", "cy", "cr", "a1", "a2", "len", "text"},
      "th");
  for (int i = 0; i < g.elCount; ++i) {
    const NElement& e = g.el(i);
    // Tells whether the element's owner pointer is this store, another store, or null.
    const char* owner = e.graphic == &g ? "this store" : e.graphic ? "other store" : "none";
    // Text is shown only when the element owns a buffer and len is positive; at most len bytes are
    // read.
    std::string text = e.text && e.len > 0
                           ? latin1Html(e.text.get(), static_cast<std::size_t>(e.len))
                           : std::string();
    row(out, {num(static_cast<long long>(i)), hex(e.flags), flagNames(e.flags), owner,
              num(static_cast<long long>(e.Layernumber)), num(static_cast<long long>(e.Contour)),
              num(static_cast<long long>(e.unumD)), num(static_cast<long long>(e.unumC)), num(e.x1),
              num(e.y1), num(e.x2), num(e.y2), num(e.cx), num(e.cy), num(e.cr), num(e.a1),
              num(e.a2), num(static_cast<long long>(e.len)), text});
  }
  out << "</table>\n";
}

}  // namespace

// One self-contained page with an inline style; the order of the calls below is the order of the
// sections on the page.
void writeStoreHtml(const NGraphic& g, std::ostream& out) {
  out << "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
         "<title>Millvane store</title>\n"
         "<style>table{border-collapse:collapse;margin-bottom:1em}"
         "td,th{border:1px solid #999;padding:1px 4px;font:12px monospace;"
         "vertical-align:top}</style>\n</head>\n<body>\n";
  writeHeader(g, out);
  writeUndo(g, out);
  writeLayers(g, out);
  writeElements(g, out);
  out << "</body>\n</html>\n";
}

std::string dumpStoreHtml(const NGraphic& g) {
  std::string folder = cacheFolder(true);
  // An empty folder name means there is no cache folder, and nothing is written.
  if (folder.empty()) return {};
  std::string path = folder + "debug.html";
  // Binary mode keeps the line feeds as written; trunc replaces an earlier dump.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return {};
  writeStoreHtml(g, out);
  // Errors in buffered writes only show up after the flush, so the stream state is checked again
  // before the path is returned.
  out.flush();
  if (!out) return {};
  return path;
}

namespace {
// ---- JSON Lines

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
  // Nine significant digits are enough for every float to read back exactly; the general format
  // switches to exponent form for very large or very small values.
  auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(v), std::chars_format::general, 9);
  out.append(buf, r.ptr);
}


std::string headerLine(const std::string& file, const NGraphic& g) {
  std::string out = "{\"file\":";
  jsonString(out, file);
  // A negative element count is reported as 0, which matches the element loop: it writes nothing
  // in that case. Only layers in use are listed, with commas between the objects.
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
  out += "{\"i\":" + std::to_string(i) + ",\"kind\":\"" + elementKindName(e) + "\",\"layer\":";
  // A layer number without a name is written as an empty string.
  const char* layer = g.layerName(e.Layernumber);
  jsonString(out, latin1ToUtf8(layer ? layer : ""));
  out += ",\"flags\":[";
  bool first = true;
  // The flags become a list of names in bit order; unnamed bits appear as their decimal number,
  // quoted as a string.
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
  // Only elements with the TEXT bit get a text key. It holds at most len bytes, stops at a NUL,
  // and is empty when there is no buffer.
  if (e.has(TEXT)) {
    out += ",\"text\":";
    const char* t = e.textPtr();
    std::size_t n = t && e.len > 0 ? strnlen(t, static_cast<std::size_t>(e.len)) : 0;
    jsonString(out, latin1ToUtf8(std::string_view(t ? t : "", n)));
  }
  out += "}\n";
}

}  // namespace

void writeStoreJsonLines(std::FILE* f, const std::string& file, const NGraphic& g) {
  std::string out = headerLine(file, g);
  for (int i = 0; i < g.elCount; ++i) {
    elementLine(out, i, g.el(i), g);
    // The buffer is written once it grows past 1 MiB and is then reused, so memory stays bounded
    // for large stores; the rest is written after the loop.
    if (out.size() > (1u << 20)) {
      std::fwrite(out.data(), 1, out.size(), f);
      out.clear();
    }
  }
  std::fwrite(out.data(), 1, out.size(), f);
}

// The first matching bit in this order decides, so an element with both LINE and ARC reports LINE.
// Unlike typeCode, the way bits are not consulted, and an element without any of these bits
// reports NONE.
const char* elementKindName(const NElement& e) {
  if (e.has(LINE)) return "LINE";
  if (e.has(ARC)) return "ARC";
  if (e.has(CIRCLE)) return "CIRCLE";
  if (e.has(POINT)) return "POINT";
  if (e.has(TEXT)) return "TEXT";
  if (e.has(RAPID)) return "RAPID";
  return "NONE";
}
