/*
 * Reads the description of a machine generator into an NGeneratorInfo, and copies such a
 * description into an NNcOrder. ReadGeneratorInfo checks the name, builds and logs the path under
 * machines/, opens a parser and hands it to ParseGeneratorInfo. ParseGeneratorInfo resets the
 * result, then reads the Standards and Pointing keys and the Parameter and LayerParameter lines.
 * ApplyGeneratorInfo resets the order first and then sets the options and the parameter defaults,
 * parameter k going to index k in the order read.
 */
#include "nc/ncgeninfo.h"

#include "nc/nfileparse.h"
#include "nc/nncorder.h"
#include "settings/nenv.h"

namespace {

// Size limit passed to ReadWordOnLine for every word of a parameter line.
constexpr std::size_t WordRoom = 250;

// The lines "key $letter label [default [choices...]]" of a section, at most max of them; lines
// whose first word does not begin with '$' are skipped and do not count.
std::vector<NGeneratorParam> readParameterLines(NFileParse& parse, const char* key, std::size_t max) {
  std::vector<NGeneratorParam> out;
  if (!parse.FindSection(key)) return out;
  // max counts only accepted lines, so skipped lines never use up a place.
  while (out.size() < max && parse.FindKey(key)) {
    std::vector<std::string> words;
    std::string w;
    while (parse.ReadWordOnLine(w, WordRoom)) words.push_back(w);
    // A line with no words, a bare "$", or a first word without '$' is passed over.
    if (words.empty() || words[0].size() < 2 || words[0][0] != '$') continue;
    NGeneratorParam p;
    p.letter = words[0][1];
    if (words.size() > 1) {
      p.label = words[1];
      for (char& c : p.label)
        if (c == '_') c = ' ';
    }
    // The choices start at the default itself; "$F Feed 100 200 300" gives value "100" and choices
    // {"100","200","300"}.
    if (words.size() > 2) {
      p.value = words[2];
      p.choices.assign(words.begin() + 2, words.end());
    }
    out.push_back(std::move(p));
  }
  return out;
}

}  // namespace

void ParseGeneratorInfo(NFileParse& parse, NGeneratorInfo& info) {
  // Resetting first means a key absent from the file leaves the NGeneratorInfo default, not a
  // value from an earlier call.
  info = NGeneratorInfo{};
  parse.ReadString(info.extension, 3, "Extension", "Standards");
  int flag = 0;
  if (parse.ReadInt(flag, "Optimization", "Standards")) {
    // Optimization 1 sets only optimization, 2 sets improvePath as well; any other number read
    // clears both.
    info.optimization = flag == 1 || flag == 2;
    info.improvePath = flag == 2;
  }
  flag = 0;
  if (parse.ReadInt(flag, "RectangleCenter", "Standards")) info.rectangleCenter = flag == 1;
  char c = 0;
  // Only 'c' and 'l' are taken; any other character leaves the default 'n'.
  if (parse.ReadChar(c, "Sorting", "Standards") && (c == 'c' || c == 'l')) info.sorting = c;
  c = 0;
  if (parse.ReadChar(c, "Direction", "Standards") && (c == '2' || c == '3' || c == 's'))
    info.direction = c;
  flag = 0;
  if (parse.ReadInt(flag, "Pointing", "Pointing")) info.pointing = flag == 1;
  parse.ReadFloat(info.pointingAngle, "PointingAngle", "Pointing");
  parse.ReadFloat(info.pointingDepth, "PointingDepth", "Pointing");
  parse.ReadFloat(info.pointingLimit, "PointingLimit", "Pointing");
  parse.ReadFloat(info.pointingMaxLength, "PointingMaxLength", "Pointing");
  info.parameters = readParameterLines(parse, "Parameter", 12);
  info.layerParameters = readParameterLines(parse, "LayerParameter", 10);
}

bool ReadGeneratorInfo(NEnv& env, const std::string& name, NGeneratorInfo& info) {
  info = NGeneratorInfo{};
  // A rejected name returns false before any path is built or logged; info already holds the
  // defaults.
  if (!ncGeneratorNameValid(name)) return false;
  std::string path = env.programFolder() + "machines/" + name + ".ma";
  env.ini.logText("Update Parameter using machine generator:");
  env.ini.logText(path);
  NFileParse parse(path);
  if (!parse.Open()) return false;
  ParseGeneratorInfo(parse, info);
  return true;
}

void ApplyGeneratorInfo(const NGeneratorInfo& info, NNcOrder& nc) {
  // ResetAll comes first so that nothing from the order's earlier state survives alongside the
  // generator's values.
  nc.ResetAll();
  nc.extension = info.extension;
  nc.optimization = info.optimization;
  nc.improvePath = info.improvePath;
  nc.rectangleCenter = info.rectangleCenter;
  nc.sorting = info.sorting;
  nc.direction = info.direction;
  nc.pointing = info.pointing;
  nc.pointingAngle = info.pointingAngle;
  nc.pointingDepth = info.pointingDepth;
  nc.pointingLimit = info.pointingLimit;
  nc.pointingMaxLength = info.pointingMaxLength;
  for (std::size_t k = 0; k < info.parameters.size(); ++k) {
    nc.AddParameterLetter(info.parameters[k].letter);
    nc.SetParameter(static_cast<int>(k), info.parameters[k].value);
  }
  for (std::size_t k = 0; k < info.layerParameters.size(); ++k) {
    nc.AddLayerParameterLetter(info.layerParameters[k].letter);
    // Every layer slot receives the same default.
    for (int layer = 0; layer < NNcOrder::LayerSlots; ++layer)
      nc.SetLayerParameter(layer, static_cast<int>(k), info.layerParameters[k].value);
  }
}
