// The cut options of millvane-cli cam (offsets, depth passes, holding tabs) and how they become
// the cut settings of each layer.
#pragma once
#include <string>
#include <vector>

class NGraphic;
class NNcOrder;

struct CutOption {
  std::string option;  // "--offset", "--tool-diameter", ...
  std::string value;   // "[LAYER:]VALUE"
};

bool isCutOption(const std::string& option);

// Sets the cut settings of nc's layers (every layer, or the drawing's layer LAYER) in the order
// given; "" on success, else the usage error.
std::string applyCutOptions(const std::vector<CutOption>& options, const NGraphic& cad,
                            NNcOrder& nc);
