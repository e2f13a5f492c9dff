/*
 * Keeps the generator and parameter state of NNcOrder: the block key table, the name check,
 * construction, three levels of reset, the list of generator files, and bounded accessors for
 * global parameters, per-layer parameters and per-layer cut settings. ResetAll calls ResetValues,
 * which calls ResetStrValues, so each reset includes the ones below it. Setters ignore an index
 * out of range, and getters then return null or a default NcCutLayer. A letter's position in its
 * letter string is the index of its value slot.
 */
#include "nc/nncorder.h"

#include "settings/nenv.h"

// The keys follow NcBlock order, so entry b names block b; analyse reads each one under section
// Code, and a new block needs its key at the same position.
const char* const kNcBlockKeys[BlkCount] = {
    "Point",
    "Rapid_move",
    "Move",
    "Circular_move_clockwise_<180_deg",
    "Circular_move_clockwise_>180_deg",
    "Circular_move_counterclockwise_<180_deg",
    "Circular_move_counterclockwise_>180_deg",
    "Move_and_switch_tool_offset_left_on",
    "Move_and_switch_tool_offset_right_on",
    "Move_and_switch_tool_offset_off",
    "ToolUp",
    "ToolDown",
    "ContourStart",
    "ContourEnd",
    "LayerStart",
    "LayerEnd",
    "ProgramStart",
    "ProgramEnd",
    "TabUp",
    "TabDown",
};

bool ncGeneratorNameValid(std::string_view n) {
  if (n.empty()) return false;
  // The view of length 3 keeps the NUL, where a plain literal would end. Example: "mill" passes,
  // while "sub/mill" and "a..b" fail.
  if (n.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) return false;
  return n.find("..") == std::string_view::npos;
}

NNcOrder::NNcOrder(NEnv& env)
    : NFileBase(env), layerValues_(LayerSlots), cutLayers_(LayerSlots) {
  ResetAll();
}

void NNcOrder::ResetAll() {
  for (std::string& v : values_) v.clear();
  letters_.clear();
  for (auto& layer : layerValues_)
    for (std::string& v : layer) v.clear();
  layerLetters_.clear();
  for (NcCutLayer& c : cutLayers_) c = NcCutLayer{};
  cutMarks.clear();
  ResetValues();
}

void NNcOrder::ResetValues() {
  extension = "nc";
  optimization = true;
  improvePath = false;
  rectangleCenter = false;
  sorting = 'n';
  direction = 'n';
  pointing = false;
  toolDownInHeader = true;
  layerStartInHeader = false;
  startNumber = 10;
  numberStep = 10;
  maxArcAngle = 0.0f;
  maxArcLength = 0.0f;
  tolerance = 0.001f;
  factor = 1.0f;
  pointingAngle = 60.0f;
  pointingDepth = 2.0f;
  pointingLimit = 2.0f;
  pointingMaxLength = 50.0f;
  rapidRate = 3000.0f;
  hasSafeHeight = false;
  safeHeight = 0.0f;
  feedUnit = 1.0f;
  analysed = false;
  ResetStrValues();
}

void NNcOrder::ResetStrValues() {
  for (std::string& t : standardTexts) t.clear();
  // Index 1 and 2 hold the ToolDownInHeader and LayerStartInHeader texts, in kStandardKeys order;
  // with "1" InsertParameters turns both flags on unless the generator's texts replace them.
  standardTexts[1] = "1";  // ToolDownInHeader
  standardTexts[2] = "1";  // LayerStartInHeader
  for (std::string& t : checkTexts) t.clear();
}

bool NNcOrder::ReadMachFileList() {
  const NIni& ini = env().ini;
  ini.logText("ReadMachFileList");
  machines_.clear();
  std::string folder = env().programFolder() + "machines";
  std::string pattern = folder + "/*.ma";
  ini.logText("machPath:");
  ini.logText(folder);
  ini.logText("machFilter:");
  ini.logText(pattern);
  std::vector<std::string> files = env().port.listFolder(folder, ".ma");
  for (std::string& f : files) {
    // The folder is asked for ".ma" files; dropping three characters turns "mill.ma" into "mill",
    // the bare name to which AnalizeMachineGenerator adds ".ma" again.
    f.resize(f.size() - 3);
    if (f.empty()) continue;
    ini.logText("Machine Generator found:");
    ini.logText(f);
    machines_.push_back(std::move(f));
  }
  if (machines_.empty()) {
    std::string text = "No machine generator found in:\n" + pattern;
    env().port.messageBox(text, "", NBox::Ok | NBox::IconError);
    ini.logText(text);
    return false;
  }
  return true;
}

const char* NNcOrder::GetMachineName(int i) const {
  if (i < 0 || i >= machineCount()) return nullptr;
  return machines_[static_cast<std::size_t>(i)].c_str();
}

void NNcOrder::SetParameter(int k, std::string_view text) {
  if (k < 0 || k >= MaxParameters) return;
  // A value longer than ValueRoom is cut: of 300 characters, the first 255 are kept.
  values_[static_cast<std::size_t>(k)].assign(text.substr(0, ValueRoom));
}

const char* NNcOrder::GetParameter(int k) const {
  if (k < 0 || k >= MaxParameters) return nullptr;
  return values_[static_cast<std::size_t>(k)].c_str();
}

void NNcOrder::AddParameterLetter(char c) {
  // substituteGlobal looks a letter up by its first position in letters_ and uses the value slot
  // at that index, so letters must be added in slot order; a repeated letter never reaches its
  // second slot.
  if (c != '\0' && letters_.size() < static_cast<std::size_t>(MaxParameters)) letters_ += c;
}

void NNcOrder::SetLayerParameter(int layer, int k, std::string_view text) {
  if (layer < 0 || layer >= LayerSlots || k < 0 || k >= MaxLayerParameters) return;
  layerValues_[static_cast<std::size_t>(layer)][static_cast<std::size_t>(k)].assign(
      text.substr(0, ValueRoom));
}

const char* NNcOrder::GetLayerParameter(int layer, int k) const {
  if (layer < 0 || layer >= LayerSlots || k < 0 || k >= MaxLayerParameters) return nullptr;
  return layerValues_[static_cast<std::size_t>(layer)][static_cast<std::size_t>(k)].c_str();
}

void NNcOrder::AddLayerParameterLetter(char c) {
  if (c != '\0' && layerLetters_.size() < static_cast<std::size_t>(MaxLayerParameters))
    layerLetters_ += c;
}

NcCutLayer NNcOrder::cutLayer(int layer) const {
  if (layer < 0 || layer >= LayerSlots) return NcCutLayer{};
  return cutLayers_[static_cast<std::size_t>(layer)];
}

void NNcOrder::SetCutLayer(int layer, const NcCutLayer& c) {
  if (layer < 0 || layer >= LayerSlots) return;
  cutLayers_[static_cast<std::size_t>(layer)] = c;
}

bool NNcOrder::anyCutSettings() const {
  // One layer with an offset, a depth or at least one tab is enough.
  for (const NcCutLayer& c : cutLayers_)
    if (c.offset() || c.hasDepth() || c.tabs > 0) return true;
  return false;
}
