/*
 * Holds the program's settings and its log. A table maps each key of the settings file to a kind
 * and a member pointer: readSettings walks it to fill the members after setDefaults, valueText
 * uses it to print them, and fields hands it to callers. The six numbers of the options dialog are
 * written back by rewriteSettings, which changes only their lines of the raw text and keeps a
 * backup. Log records are appended to logfile.log in the program folder only while LogFile is 1.
 * Every path is built from the program folder of the NEnv passed in.
 */
#include "settings/nini.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "base/nfiles.h"
#include "base/nlines.h"
#include "nc/nfileparse.h"
#include "settings/nenv.h"

namespace {

using F = NIniField;

// The settings file's keys, section by section; reading follows this order too, so LogFile is
// known before the program paths are logged.
const NIniField kFields[] = {
    {"ToolTip", "AutoPop", F::Int, 0, &NIni::AutoPop},
    {"ToolTip", "Initial", F::Int, 0, &NIni::Initial},
    {"ToolTip", "Reshow", F::Int, 0, &NIni::Reshow},
    {"Log", "LogFile", F::Int, 0, &NIni::LogFile},
    {"Language", "Language", F::Word, 31, nullptr, nullptr, &NIni::Language},
    {"CAD", "PreviewElements", F::Int, 0, &NIni::PreviewElements},
    {"CAD", "SnapRange", F::Int, 0, &NIni::SnapRange},
    {"CAD", "EndpointSize", F::Int, 0, &NIni::EndpointSize},
    {"CAD", "ArrowSize", F::Int, 0, &NIni::ArrowSize},
    {"DXF", "DxfSplineSegments", F::Float, 0, nullptr, &NIni::DxfSplineSegments},
    {"DXF", "DxfEllipseSegmentAngle", F::Float, 0, nullptr, &NIni::DxfEllipseSegmentAngle},
    {"DXF", "DxfChordTolerance", F::Float, 0, nullptr, &NIni::DxfChordTolerance},
    {"DXF", "DxfCurveArcs", F::Int, 0, &NIni::DxfCurveArcs},
    {"DXF", "DxfApplyUnits", F::Int, 0, &NIni::DxfApplyUnits},
    {"View", "BrkContTolerance", F::Float, 0, nullptr, &NIni::BrkContTolerance},
    {"CAM", "MachineGenerator", F::Word, 255, nullptr, nullptr, &NIni::MachineGenerator},
    {"CAM", "SupportSubroutines", F::Int, 0, &NIni::SupportSubroutines},
    {"CAM", "SortReference", F::Int, 0, &NIni::SortReference},
    {"Simulation", "DelayFactor", F::Int, 0, &NIni::DelayFactor},
    {"Print", "BorderLeft", F::Float, 0, nullptr, &NIni::BorderLeft},
    {"Print", "BorderTop", F::Float, 0, nullptr, &NIni::BorderTop},
    {"Print", "BorderRight", F::Float, 0, nullptr, &NIni::BorderRight},
    {"Print", "BorderBottom", F::Float, 0, nullptr, &NIni::BorderBottom},
    {"Paths", "DXFPath", F::Folder, 260, nullptr, nullptr, &NIni::DXFPath},
    {"Paths", "PLTPath", F::Folder, 260, nullptr, nullptr, &NIni::PLTPath},
    {"Paths", "GERPath", F::Folder, 260, nullptr, nullptr, &NIni::GERPath},
    {"Paths", "NCPath", F::Folder, 260, nullptr, nullptr, &NIni::NCPath},
    {"Paths", "TXTPath", F::Folder, 260, nullptr, nullptr, &NIni::TXTPath},
    {"Paths", "BrowserPath", F::Program, 260, nullptr, nullptr, &NIni::BrowserPath},
    {"Paths", "EditorPath", F::Program, 260, nullptr, nullptr, &NIni::EditorPath},
};

// A value of the options dialog must stay on its line: a line break in it would add lines
// (even sections and keys) to the settings file.
std::string_view oneLine(std::string_view v) { return v.substr(0, v.find_first_of("\r\n")); }

}  // namespace

NIni::NIni(NEnv& env) : env_(env) {}

// Every default folder is built from the program folder, so the environment's folder must be set
// before this runs; LogFile goes back to 0, so logging stays off until a settings file turns it
// on.
void NIni::setDefaults() {
  AutoPop = 1000;
  Initial = 1000;
  Reshow = 500;
  MachineGenerator = "iso";
  Language = "english";
  PreviewElements = 100;
  SnapRange = 32;
  EndpointSize = 2;
  ArrowSize = 3;
  DxfSplineSegments = 16.0f;
  DxfEllipseSegmentAngle = 5.0f;
  DxfChordTolerance = 0.01f;
  DxfCurveArcs = 1;
  DxfApplyUnits = 1;
  BrkContTolerance = 0.002f;
  DelayFactor = 30000;
  SupportSubroutines = 0;
  SortReference = 0;
  BorderLeft = 25.0f;
  BorderTop = BorderRight = BorderBottom = 15.0f;
  const std::string& home = env_.programFolder();
  DXFPath = home + "data/dxf";
  PLTPath = home + "data/plt";
  GERPath = home + "data/ger";
  NCPath = home + "data/nc";
  TXTPath = home + "data/txt";
  LogFile = 0;
}

std::string NIni::settingsPath() const { return env_.programFolder() + "millvane.ini"; }
std::string NIni::backupPath() const { return env_.programFolder() + "millvane.bak"; }
std::string NIni::logPath() const { return env_.programFolder() + "logfile.log"; }

// The log file is opened and closed for each record, so no handle is held between records; a file
// that cannot be opened drops the record silently.
void NIni::appendLog(std::string_view record) const {
  if (LogFile != 1) return;
  std::FILE* f = std::fopen(logPath().c_str(), "ab");
  if (!f) return;
  std::fwrite(record.data(), 1, record.size(), f);
  std::fclose(f);
}

void NIni::logText(std::string_view text) const {
  if (LogFile != 1) return;
  std::string rec;
  rec.reserve(text.size() + 1);
  // The newline comes first, so each text begins a new line and numbers logged after it stay on
  // that same line.
  rec += '\n';
  rec += text;
  appendLog(rec);
}

void NIni::logInt(long long n) const {
  if (LogFile != 1) return;
  // A space goes on each side of the number; 32 bytes hold any long long (at most 20 characters)
  // plus both spaces, e.g. 42 is written as " 42 ".
  char buf[32];
  buf[0] = ' ';
  auto r = std::to_chars(buf + 1, buf + sizeof buf - 1, n);
  *r.ptr++ = ' ';
  appendLog(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

void NIni::logFloat(double x) const {
  if (LogFile != 1) return;
  char buf[400];
  buf[0] = ' ';
  // Fixed notation with six decimals, so 0.5 is written as " 0.500000 "; the end pointer keeps one
  // byte free for the trailing space, and a value too long for the buffer is not logged.
  auto r = std::to_chars(buf + 1, buf + sizeof buf - 1, x, std::chars_format::fixed, 6);
  if (r.ec != std::errc()) return;
  *r.ptr++ = ' ';
  appendLog(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

std::span<const NIniField> NIni::fields() { return kFields; }

// Each row of kFields sets exactly one of the three member pointers, and that pointer picks the
// branch; to_chars without a format gives the shortest text that reads back to the same value,
// e.g. 0.002f gives 0.002.
std::string NIni::valueText(const NIniField& field) const {
  char buf[64];
  if (field.intField) {
    auto r = std::to_chars(buf, buf + sizeof buf, this->*field.intField);
    return std::string(buf, r.ptr);
  }
  if (field.floatField) {
    auto r = std::to_chars(buf, buf + sizeof buf, this->*field.floatField);
    return std::string(buf, r.ptr);
  }
  return this->*field.textField;
}

std::string NIni::underProgramFolder(const std::string& word) const {
  // An absolute word is kept; any other is appended to the program folder, which already ends with
  // '/', so data/nc becomes <program folder>data/nc.
  if (!word.empty() && word[0] == '/') return word;
  return env_.programFolder() + word;
}

// Without a key of its own, a document is opened with the desktop's default program for it.
void NIni::findOpener(std::string& field, std::string_view logLabel) {
  // The field is overwritten even when xdg-open is not found, which leaves it empty; only a found
  // opener is logged.
  field = env_.port.findProgram("xdg-open");
  if (field.empty()) return;
  logText(logLabel);
  logText(field);
}

bool NIni::readSettings() {
  // Defaults come first, so every key the file lacks keeps its built-in value.
  setDefaults();
  NFileParse file(settingsPath());
  const bool opened = file.Open();
  // The rows are read in kFields order, so LogFile is known before the Program rows log their
  // paths.
  for (const NIniField& f : kFields) {
    // The browser and the editor are looked for even without a settings file, so that help
    // and the editor work on a fresh installation.
    if (!opened && f.kind != NIniField::Program) continue;
    std::string word;
    switch (f.kind) {
      case NIniField::Int:
        file.ReadInt(this->*f.intField, f.key, f.section);
        break;
      case NIniField::Float:
        file.ReadFloat(this->*f.floatField, f.key, f.section);
        break;
      case NIniField::Word:
        file.ReadString(this->*f.textField, f.maxLen, f.key, f.section);
        break;
      case NIniField::Folder:
        // A key without any word after it keeps the default folder.
        if (file.ReadString(word, f.maxLen, f.key, f.section) && !word.empty())
          this->*f.textField = underProgramFolder(word);
        break;
      case NIniField::Program:
        // opened is tested again because Program rows also get here when there is no file; they
        // then fall through to findOpener.
        if (opened && file.ReadString(word, f.maxLen, f.key, f.section) && !word.empty()) {
          this->*f.textField = underProgramFolder(word);
          logText(std::string(f.key) + " (ini):");
          logText(this->*f.textField);
        } else {
          findOpener(this->*f.textField, std::string(f.key) + " (xdg):");
        }
        break;
    }
  }
  return opened;
}

// Only lines that begin with one of the six keys change; each becomes key=value with the line's
// own ending, e.g. SnapRange=32\r\n with snapRange "40" becomes SnapRange=40\r\n.
std::string NIni::rewriteText(std::string_view text, const Rewrite& v) {
  // Tested in this order against the first characters of each line.
  const std::array<std::pair<std::string_view, std::string_view>, 6> keys{{
      {"BrkContTolerance", oneLine(v.brkContTolerance)},
      {"PreviewElements", oneLine(v.previewElements)},
      {"SnapRange", oneLine(v.snapRange)},
      {"EndpointSize", oneLine(v.endpointSize)},
      {"ArrowSize", oneLine(v.arrowSize)},
      {"DelayFactor", oneLine(v.delayFactor)},
  }};
  std::string out;
  out.reserve(text.size() + 64);
  NLineScanner lines(text);
  std::string_view line, lineEnd;
  while (lines.next(line, &lineEnd)) {
    bool replaced = false;
    for (const auto& [key, value] : keys) {
      // Only the line's first characters are compared with the key, and the first key that matches
      // wins.
      if (line.substr(0, key.size()) != key) continue;
      out.append(key).append("=").append(value);
      // A last line without an ending gets a newline after its new value.
      out.append(lineEnd.empty() ? std::string_view("\n") : lineEnd);
      replaced = true;
      break;
    }
    // Every other line is copied byte for byte, ending included.
    if (!replaced) out.append(line).append(lineEnd);
  }
  return out;
}

bool NIni::rewriteSettings(const Rewrite& values) {
  std::string old;
  // Without a settings file there is nothing to rewrite (and no stale backup is brought back).
  if (!readWholeFile(settingsPath(), old)) return false;
  // A backup that cannot be written is skipped, as the rewrite does not depend on it.
  replaceFile(backupPath(), old);
  // The new text is built from the same bytes that went into the backup, so the backup and the new
  // file come from one read.
  return replaceFile(settingsPath(), rewriteText(old, values));
}
