#include "formats/nreaders.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "formats/ndxf.h"
#include "formats/nger.h"
#include "formats/nimportreport.h"
#include "formats/nskiptally.h"
#include "formats/nplt.h"
#include "formats/ntxt.h"
#include "nc/nncorder.h"
#include "store/ngraphic.h"

namespace {

// ---- recognising the first bytes

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The next line that is not empty after trimming; false at the end.
bool nextLine(std::string_view& s, std::string_view& line) {
  while (!s.empty()) {
    std::size_t end = s.find_first_of("\r\n");
    line = trim(s.substr(0, end));
    s = end == std::string_view::npos ? std::string_view() : s.substr(end + 1);
    if (!line.empty()) return true;
  }
  return false;
}

std::string_view withoutBom(std::string_view s) {
  if (s.substr(0, 3) == "\xEF\xBB\xBF") s.remove_prefix(3);
  return s;
}

// An ASCII DXF begins with group 0 SECTION (after comments of group 999); a binary one with
// its sentinel, so that its reader can say that it is not supported.
bool looksDxf(std::string_view head) {
  head = withoutBom(head);
  if (head.substr(0, 18) == "AutoCAD Binary DXF") return true;
  std::string_view code, value;
  while (nextLine(head, code) && nextLine(head, value)) {
    if (code == "999") continue;
    return code == "0" && value == "SECTION";
  }
  return false;
}

// Extended Gerber states its format or unit in a parameter block near the start; the older
// form still ends its blocks with '*' and begins with a comment block or an aperture select.
bool looksGerber(std::string_view head) {
  head = withoutBom(head);
  for (std::string_view p : {"%FSLA", "%FSTA", "%FSLI", "%FSTI", "%MOMM*", "%MOIN*", "%TF."})
    if (head.find(p) != std::string_view::npos) return true;
  std::string_view line;
  if (!nextLine(head, line)) return false;
  return line.substr(0, 3) == "G04" && line.back() == '*';
}

// HP-GL begins with a plotter escape sequence or one of the commands a plot starts with
// (IN, DF, BP, PS or a pen select), closed by a terminator, a number or a line end.
bool looksHpgl(std::string_view head) {
  head = withoutBom(head);
  // Device control: ESC . x with numbers up to ':' for some x; ESC % n A or B.
  for (;;) {
    while (!head.empty() && (isBlank(head.front()) || head.front() == ';')) head.remove_prefix(1);
    if (head.size() < 2 || head.front() != '\x1b') break;
    std::size_t k = 2;
    if (head[1] == '.') {
      k = 3;
      std::size_t j = k;
      while (j < head.size() && (isDigit(head[j]) || head[j] == ';')) ++j;
      if (j < head.size() && head[j] == ':') k = j + 1;
    } else if (head[1] == '%') {
      while (k < head.size() && (isDigit(head[k]) || head[k] == '-')) ++k;
      if (k < head.size()) ++k;
    }
    head.remove_prefix(std::min(k, head.size()));
  }
  while (!head.empty() && (isBlank(head.front()) || head.front() == ';')) head.remove_prefix(1);
  if (head.size() < 2) return false;
  std::string_view cmd = head.substr(0, 2);
  char after = head.size() > 2 ? head[2] : ';';
  bool closed = after == ';' || isBlank(after);
  if (cmd == "IN" || cmd == "DF" || cmd == "BP") return closed;
  if (cmd == "PS") return closed || isDigit(after);
  if (cmd == "SP") return isDigit(after) || after == ';';
  return false;
}

// A word-address program: after a '%' line, empty lines and comments, the first block begins
// with a block number, a program number or a G, M or T word, and no block ends with '*'.
bool looksNc(std::string_view head) {
  head = withoutBom(head);
  std::string_view line;
  while (nextLine(head, line)) {
    if (line.front() == '%' || line.front() == '(' || line.front() == ';') continue;
    if (line.back() == '*') return false;
    char c = upper(line.front());
    std::size_t k = 1;
    while (k < line.size() && line[k] == ' ') ++k;
    if (k >= line.size() || !isDigit(line[k])) return false;
    return c == 'N' || c == 'O' || c == 'G' || c == 'M' || c == 'T';
  }
  return false;
}

// ---- readers and writers

bool readDxf(const std::string& path, NGraphic& g, NReadJob& job) {
  NDxf dxf(job.env);
  dxf.report = job.report;
  if (dxf.ReadFile(path, g)) return true;
  job.error = dxf.error();
  return false;
}

// What a reader tallied as passed over, with line numbers, into the import report.
void reportTally(NSkipTally& tally, const std::string& path, NImportReport* report) {
  if (!report || tally.empty()) return;
  tally.resolveLinesFromFile(path);
  for (const NSkipped& s : tally.items()) report->skipped(s.what, s.count, s.text, s.line);
}

void reportUnit(const std::string& unit, NImportReport* report) {
  if (!report || unit.empty()) return;
  report->unit = unit;
  report->unitFactor = unit == "inch" ? 25.4 : 1.0;
}

// A reader of the common shape: ReadFile(name, store) -> bool. A file that could not be loaded
// at all says why (missing, a folder, unreadable).
template <class Reader>
bool readPlain(Reader& reader, const std::string& path, NGraphic& g, NReadJob& job,
               const char* what) {
  reader.report = job.report;
  bool ok = reader.ReadFile(path, g);
  reader.report = nullptr;
  if (ok) return true;
  job.error = std::string("cannot read ") + what + " file " + path;
  if (!reader.loadError().empty()) job.error = "cannot read " + path + ": " + reader.loadError();
  return false;
}

bool readPlt(const std::string& path, NGraphic& g, NReadJob& job) {
  NPlt r(job.env);
  const bool ok = readPlain(r, path, g, job, "HPGL");
  if (ok) reportTally(r.skipped, path, job.report);
  return ok;
}

bool readGer(const std::string& path, NGraphic& g, NReadJob& job) {
  NGer r(job.env);
  const bool ok = readPlain(r, path, g, job, "Gerber");
  if (ok) {
    reportTally(r.skipped, path, job.report);
    reportUnit(r.unit, job.report);
  }
  return ok;
}

bool readTxt(const std::string& path, NGraphic& g, NReadJob& job) {
  NTxt r(job.env);
  r.useSettings(job.text);
  if (readPlain(r, path, g, job, "text")) return true;
  if (r.cancelled()) job.error = kReadCancelled;
  return false;
}

// The NC reader also says which block stopped it.
bool readNcWith(NNcOrder& r, const std::string& path, NGraphic& g, NReadJob& job) {
  if (readPlain(r, path, g, job, "NC")) {
    reportTally(r.readSkips, path, job.report);
    reportUnit(r.readUnit, job.report);
    return true;
  }
  if (r.loadError().empty() && !r.readError.empty()) job.error += ": " + r.readError;
  return false;
}

bool readNc(const std::string& path, NGraphic& g, NReadJob& job) {
  if (job.nc) return readNcWith(*job.nc, path, g, job);
  NNcOrder r(job.env);
  return readNcWith(r, path, g, job);
}

bool writeDxf(NEnv& env, const std::string& path, NGraphic& g, std::string& error) {
  NDxf dxf(env);
  if (dxf.WriteFile(path, g)) return true;
  error = dxf.error();
  return false;
}

bool writeTxt(NEnv& env, const std::string& path, NGraphic& g, std::string& error) {
  NTxt txt(env);
  if (txt.WriteFile(path, g)) return true;
  error = "cannot write " + path;
  return false;
}

constexpr const char* DxfExt[] = {".dxf"};
constexpr const char* PltExt[] = {".plt", ".hp", ".hpg", ".hpgl"};
constexpr const char* GerExt[] = {".ger", ".gbr", ".gtl", ".gbl", ".gto", ".gts", ".gko", ".gm1",
                                  ".cmp", ".sol", ".pho", ".top"};
constexpr const char* TxtExt[] = {".txt"};
constexpr const char* NcExt[] = {".nc", ".cnc", ".d", ".tap", ".ngc", ".gcode", "."};

const NFormat Formats[] = {
    {NDrawingKind::Dxf, "DXF", "DXF (Drawing Exchange Format)", DxfExt, "", looksDxf, readDxf,
     writeDxf},
    {NDrawingKind::Plt, "HPGL", "HP/GL (HP Plotter Language)", PltExt, "", looksHpgl, readPlt,
     nullptr},
    {NDrawingKind::Txt, "text", "Text", TxtExt, "", nullptr, readTxt, writeTxt},
    {NDrawingKind::Nc, "NC", "NC (Numeric Controlled)", NcExt, "", looksNc, readNc, nullptr},
    {NDrawingKind::Ger, "Gerber", "GERBER", GerExt, ".g", looksGerber, readGer, nullptr},
};

// Gerber before NC: both may begin with G04, but only Gerber ends its blocks with '*'.
constexpr NDrawingKind RecogniseOrder[] = {NDrawingKind::Dxf, NDrawingKind::Ger,
                                           NDrawingKind::Plt, NDrawingKind::Nc};

}  // namespace

const char* const kReadCancelled = "the import was cancelled";

std::span<const NFormat> drawingFormats() { return Formats; }

const NFormat& formatOf(NDrawingKind kind) {
  for (const NFormat& f : Formats)
    if (f.kind == kind) return f;
  return Formats[0];
}

std::string fileExtension(std::string_view path) {
  // Only the file's own name counts: a dot in a folder name is no extension.
  std::size_t slash = path.rfind('/');
  std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  std::string ext(path.substr(dot));
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return ext;
}

const NFormat* formatByExtension(std::string_view path) {
  const std::string ext = fileExtension(path);
  if (ext.empty()) return nullptr;
  for (const NFormat& f : Formats)
    for (const char* e : f.extensions)
      if (ext == e) return &f;
  for (const NFormat& f : Formats)
    if (*f.extensionPrefix && ext.size() > 1 && ext.rfind(f.extensionPrefix, 0) == 0) return &f;
  return nullptr;
}

const NFormat* formatByContent(std::string_view head) {
  for (NDrawingKind k : RecogniseOrder) {
    const NFormat& f = formatOf(k);
    if (f.recognise && f.recognise(head)) return &f;
  }
  return nullptr;
}

const NFormat* formatOfFile(const std::string& path) {
  if (const NFormat* f = formatByExtension(path)) return f;
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) return nullptr;
  char head[4096];
  std::size_t n = std::fread(head, 1, sizeof head, in);
  std::fclose(in);
  return formatByContent(std::string_view(head, n));
}

NDrawingKind drawingKind(const std::string& name) {
  const NFormat* f = formatByExtension(name);
  return f ? f->kind : NDrawingKind::Unknown;
}

bool readDrawing(const std::string& name, NGraphic& g, NReadJob& job) {
  job.error.clear();
  const NFormat* f = formatOfFile(name);
  if (job.report) {
    job.report->clear();
    job.report->file = name;
  }
  if (!f) {
    g.allocElements(0);
    g.resetLayers();
    job.error = "unknown file type: " + name;
    return false;
  }
  if (job.report) job.report->format = f->name;
  bool ok = f->read(name, g, job);
  if (job.report) job.report->measure(g);
  return ok;
}

bool readDrawing(NEnv& env, const std::string& name, NGraphic& g, std::string* error) {
  NReadJob job{env};
  bool ok = readDrawing(name, g, job);
  if (!ok && error) *error = job.error;
  return ok;
}

const NFormat* writerFor(std::string_view name) {
  const NFormat* f = formatByExtension(name);
  return f && f->write ? f : nullptr;
}

bool writeDrawing(NEnv& env, const std::string& name, NGraphic& g, std::string* error) {
  const NFormat* f = writerFor(name);
  std::string why;
  bool ok = false;
  if (!f) {
    const std::string ext = fileExtension(name);
    why = "drawings are saved as " + writableExtensions() + ", not as " +
          (ext.empty() ? std::string("a file without extension") : ext);
  }
  else
    ok = f->write(env, name, g, why);
  if (!ok && error) *error = why;
  return ok;
}

std::string dialogFilter(const NFormat& f) {
  std::string patterns;
  auto add = [&](std::string_view ext) {
    std::string lower(ext), up(ext);
    for (char& c : up) c = upper(c);
    patterns += (patterns.empty() ? "*" : " *") + lower;
    if (up != lower) patterns += " *" + up;
  };
  for (const char* e : f.extensions)
    if (std::string_view(e) != ".") add(e);
  if (*f.extensionPrefix) add(std::string(f.extensionPrefix) + "*");
  return std::string(f.description) + " (" + patterns + ")";
}

std::vector<std::string> openFilters() {
  std::vector<std::string> out{"All files (*)"};
  for (const NFormat& f : Formats) out.push_back(dialogFilter(f));
  return out;
}

std::vector<std::string> saveFilters() {
  std::vector<std::string> out;
  for (const NFormat& f : Formats)
    if (f.write) out.push_back(dialogFilter(f));
  return out;
}

std::string writableExtensions() {
  std::vector<std::string> exts;
  for (const NFormat& f : Formats)
    if (f.write)
      for (const char* e : f.extensions) exts.emplace_back(e);
  std::string out;
  for (std::size_t i = 0; i < exts.size(); ++i) {
    if (i > 0) out += i + 1 == exts.size() ? " or " : ", ";
    out += exts[i];
  }
  return out;
}
