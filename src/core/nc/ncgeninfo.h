// What the CAM dialog takes from a machine generator besides its templates: the proposed
// extension, the options, and the parameters (global and per layer) with labels, defaults and
// choices. The dialog and the command line's cam command start from it.
#pragma once
#include <string>
#include <vector>

class NEnv;
class NFileParse;
class NNcOrder;

struct NGeneratorParam {
  char letter = 0;                   // the letter behind '$'
  std::string label;                 // underscores shown as spaces
  std::string value;                 // the default (may be empty)
  std::vector<std::string> choices;  // the default and every further word
};

struct NGeneratorInfo {
  std::string extension;  // at most 3 characters
  bool optimization = false;  // Optimization 1 or 2
  bool improvePath = false;   // Optimization 2: the improved tool path as well
  bool rectangleCenter = false;
  char sorting = 'n';    // n, l or c
  char direction = 'n';  // n, 2, 3 or s
  bool pointing = false;
  float pointingAngle = 60.0f, pointingDepth = 2.2f, pointingLimit = 5.0f,
        pointingMaxLength = 100.0f;
  std::vector<NGeneratorParam> parameters;       // at most 12
  std::vector<NGeneratorParam> layerParameters;  // at most 10
};

// Reads machines/<name>.ma of the program folder; false when the name is not a bare file name
// or the file cannot be opened.
bool ReadGeneratorInfo(NEnv& env, const std::string& name, NGeneratorInfo& info);
// The same from a parser (a file or text in memory).
void ParseGeneratorInfo(NFileParse& parse, NGeneratorInfo& info);
// Fills nc as the CAM dialog does on OK with nothing changed: ResetAll, then the options, the
// parameter letters and defaults, and the layer parameter defaults for every layer number.
void ApplyGeneratorInfo(const NGeneratorInfo& info, NNcOrder& nc);
