// Loading a machine generator: the Standards texts, the 18 code blocks and the insertion of the
// global parameters.
#include <cmath>
#include <optional>

#include "base/nnumber.h"
#include "nc/nfileparse.h"
#include "nc/nncorder.h"
#include "settings/nenv.h"

namespace {

// standardTexts and InsertParameters use these keys by position: index 0 is the extension, read
// with room for 3 characters, and the others get 30.
constexpr const char* kStandardKeys[9] = {
    "Extension", "ToolDownInHeader", "LayerStartInHeader", "StartNumber", "NumberStep",
    "Factor",    "Tolerance",        "MaxArcAngle",        "MaxArcLength",
};

// Keys of section Standards read for the run-time estimate and the check of a written program.
constexpr const char* kCheckKeys[3] = {"RapidRate", "SafeHeight", "FeedUnit"};

// Units of the feed words a generator writes, in millimetres per minute.
struct FeedUnit {
  const char* name;
  float mmPerMinute;
};
// These are factors to millimetres per minute; each per-second unit is its per-minute factor times
// 60, so "in/s" is 25.4 × 60 = 1524.
constexpr FeedUnit kFeedUnits[] = {
    {"mm/min", 1.0f}, {"mm/s", 60.0f},  {"cm/min", 10.0f},  {"cm/s", 600.0f},
    {"m/min", 1000.0f}, {"in/min", 25.4f}, {"in/s", 1524.0f},
};

std::string_view skipBlanks(std::string_view s) {
  while (!s.empty() && NFileParse::isSpace(s.front())) s.remove_prefix(1);
  return s;
}

// The leading decimal integer of a text (as atoi reads it); 0 without one.
std::int32_t leadingInt(std::string_view s) {
  long long v = 0;
  if (scanLeadingInt(skipBlanks(s), v) == 0) return 0;
  // Values beyond int32 are clamped: "99999999999" gives INT32_MAX.
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<std::int32_t>(v);
}

// The leading decimal number of a text, when there is a finite one.
std::optional<float> leadingFloat(std::string_view s) {
  double v = 0;
  if (scanLeadingFloat(skipBlanks(s), v) == 0) return std::nullopt;
  float f = static_cast<float>(v);
  // A value beyond the float range turns infinite in the cast and counts as no number.
  if (!std::isfinite(f)) return std::nullopt;
  return f;
}

}  // namespace

// Example with letters_ "ab" and values "5", "x": "$a$$b$c" becomes "5$b$c". Here "$$" yields one
// '$', and "$c" stays because c is no parameter letter.
std::string NNcOrder::substituteGlobal(const std::string& text) const {
  if (text.find('$') == std::string::npos) return text;
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c != '$') {
      out += c;
      continue;
    }
    if (i + 1 >= text.size()) break;  // a '$' at the very end is dropped
    char next = text[i + 1];
    std::size_t k = letters_.find(next);
    if (next == '$') {
      out += '$';
      ++i;
    } else if (k != std::string::npos) {
      out += values_[k];
      ++i;
    } else {
      out += '$';  // and go on with the next character
    }
  }
  return out;
}

bool NNcOrder::analyse(NFileParse& parse) {
  // Texts and blocks start empty, with the "1" defaults restored, so a key the file lacks does not
  // keep the previous generator's text or block.
  ResetStrValues();
  for (NNcOrderBlock& b : blocks_) b.clear();
  for (std::size_t k = 0; k < standardTexts.size(); ++k)
    parse.ReadString(standardTexts[k], k == 0 ? 3 : 30, kStandardKeys[k], "Standards");
  for (std::size_t k = 0; k < checkTexts.size(); ++k)
    parse.ReadString(checkTexts[k], 30, kCheckKeys[k], "Standards");
  for (int b = 0; b < BlkCount; ++b)
    parse.ReadCodeBlock(blocks_[static_cast<std::size_t>(b)], kNcBlockKeys[b], "Code");
  parse.Close();
  // The result is always true; missing keys are not reported.
  return true;
}

bool NNcOrder::AnalizeMachineGenerator() {
  env().ini.logText("AnalizeMachineGenerator");
  // The name becomes part of a path under machines/, so names such as "../x" are refused before
  // any path is built.
  if (!ncGeneratorNameValid(name)) {
    env().ini.logText("Machine generator name refused (not a bare file name):");
    env().ini.logText(name);
    ResetStrValues();
    for (NNcOrderBlock& b : blocks_) b.clear();
    return false;
  }
  NFileParse parse(env().programFolder() + "machines/" + name + ".ma");
  // A file that cannot be opened leaves the texts and blocks as they were.
  if (!parse.Open()) return false;
  return analyse(parse);
}

bool NNcOrder::AnalizeGeneratorText(std::string_view text) {
  NFileParse parse;
  parse.OpenText(text);
  return analyse(parse);
}

void NNcOrder::InsertParameters() {
  std::array<std::string, 9> t;
  // Substitution comes first, so a standard text such as "$f" takes the value the user gave
  // parameter f.
  for (std::size_t k = 0; k < t.size(); ++k) t[k] = substituteGlobal(standardTexts[k]);
  extension = t[0].substr(0, 3);
  toolDownInHeader = leadingInt(t[1]) != 0;
  layerStartInHeader = leadingInt(t[2]) != 0;
  // leadingInt reads " 10 mm" as 10, and a text without a number as 0.
  startNumber = leadingInt(t[3]);
  numberStep = leadingInt(t[4]);
  if (auto f = leadingFloat(t[5]); f && *f != 0.0f) {
    factor = *f;
  } else {
    // Writing every coordinate as 0 would send every move to the origin.
    factor = 1.0f;
    env().ini.logText(f ? "NC: Factor 0 would put every move at the origin; 1.0 is used"
                        : "NC: Factor missing or not a number; 1.0 is used");
  }
  // A missing or non-numeric text gives 0.
  tolerance = leadingFloat(t[6]).value_or(0.0f);
  maxArcAngle = leadingFloat(t[7]).value_or(0.0f);
  maxArcLength = leadingFloat(t[8]).value_or(0.0f);
  insertCheckKeys();

  for (NNcOrderBlock& b : blocks_) {
    for (NNcOrderLine& line : b.lines) {
      line.warned = false;
      // A conditional line survives only when its letter's value equals condValue. With condLetter
      // 'm', condValue "1" and m set to "2", the text is emptied; a letter that is not a parameter
      // letter keeps the line.
      if (line.condLetter != 0) {
        std::size_t k = letters_.find(line.condLetter);
        if (k != std::string::npos && values_[k] != line.condValue) line.text.clear();
      }
      line.text = substituteGlobal(line.text);
    }
  }
}

void NNcOrder::insertCheckKeys() {
  const std::string rate = substituteGlobal(checkTexts[0]);
  const std::string safe = substituteGlobal(checkTexts[1]);
  std::string unit = substituteGlobal(checkTexts[2]);
  rapidRate = 3000.0f;
  if (auto r = leadingFloat(rate); r && *r > 0) rapidRate = *r;
  else if (!rate.empty()) env().ini.logText("NC: RapidRate is no positive number; 3000 is used");
  const auto h = leadingFloat(safe);
  // SafeHeight counts as set whenever a number parses, so "0" sets a safe height of 0.
  hasSafeHeight = h.has_value();
  safeHeight = h.value_or(0.0f);
  while (!unit.empty() && NFileParse::isSpace(unit.back())) unit.pop_back();
  // The unit is trimmed at both ends and compared exactly: " mm/s " gives 60, while "MM/S" is
  // unknown and keeps 1. An empty text means mm/min and writes no log line.
  const std::string_view u = skipBlanks(unit);
  feedUnit = 1.0f;
  bool known = u.empty();
  for (const FeedUnit& f : kFeedUnits)
    if (u == f.name) feedUnit = f.mmPerMinute, known = true;
  if (!known) env().ini.logText("NC: FeedUnit not known; mm/min is used: " + unit);
}

bool NNcOrder::LoadMachineGenerator() {
  if (AnalizeMachineGenerator()) {
    env().ini.logText("NC: Machine generator analyzed");
    // InsertParameters reads values_ and letters_, so the parameters must already be set; analysed
    // becomes true only after both steps succeed.
    InsertParameters();
    env().ini.logText("NC: Parameters inserted");
    analysed = true;
    return true;
  }
  std::string text;
  // The message tells a refused name from a missing file; a file that exists but cannot be opened
  // also shows "not found".
  if (!ncGeneratorNameValid(name))
    text = "Machine generator name refused: \"" + name +
           "\"\nA generator is named by its bare file name, without folder.";
  else
    text = "Machine generator\n" + env().programFolder() + "machines/" + name + ".ma\nnot found!";
  env().port.messageBox(text, "", NBox::Ok | NBox::IconError);
  env().ini.logText(text);
  analysed = false;
  return false;
}
