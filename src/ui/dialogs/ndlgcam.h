// The CAM dialog: the options of a CAM run, the machine generator and its parameters, global
// and per layer. It starts from the generator NNcOrder names (the first of the list when that
// one is not there) and shows that generator's defaults; choosing another generator shows its
// defaults and resets every layer's values to them. OK puts the options, the generator name
// and every value into the NNcOrder; Cancel leaves it as it was.
//
// The layer rows: with "[All Layers]" selected they start empty, and a row that is not empty
// is stored for every layer of the drawing when the selection changes or OK is pressed (an
// emptied row changes no layer); with one layer selected the rows show that layer's values and
// every row, empty or not, is stored for it.
#pragma once
#include <QString>
#include <array>
#include <string>
#include <vector>

#include "dialogs/ndlgwin.h"
#include "nc/ncgeninfo.h"

class NNcOrder;
class NGraphic;
class QGroupBox;

class NDlgCam : public NDlgWin {
 public:
  enum Mode : char { Automatic = 'a', Manual = 'r' };
  static constexpr int AutoWidth = 602, ManualWidth = 407, Height = 368;
  static constexpr int ParamRows = 13, LayerRows = 11;
  static constexpr int MsgImprove = 377;  // the check box of the improved tool path

  NDlgCam(NUiEnv& ui, QWidget* parent, int titleMessage, Mode mode, NNcOrder& nc,
          const NGraphic& cad);

  Mode mode() const { return mode_; }
  // The layer list's text for every layer at once.
  static QString allLayersText() { return QStringLiteral("[All Layers]"); }

  // The controls (tests look at them; the user works them).
  NCheckBox* optimization = nullptr;
  NCheckBox* improve = nullptr;
  NCheckBox* centreLeadIn = nullptr;
  NCheckBox* pointing = nullptr;
  std::array<NRadioBut*, 3> sorting{};    // none, layers, contours
  std::array<NRadioBut*, 4> direction{};  // unchanged, 2, 3, s
  std::array<NInp*, 4> pointingFields{};  // angle, depth, limit, maximum length
  NComboBox* generators = nullptr;
  std::array<NStatic*, ParamRows> paramLabels{};
  std::array<NComboBox*, ParamRows> params{};
  NComboBox* layers = nullptr;
  std::array<NStatic*, LayerRows> layerLabels{};
  std::array<NComboBox*, LayerRows> layerParams{};

  // As the user choosing in the lists.
  void chooseGenerator(const QString& name);
  bool chooseLayer(const QString& name);
  // How many parameter rows and layer rows the generator shows.
  int shownParams() const { return static_cast<int>(info_.parameters.size()); }
  int shownLayerParams() const { return static_cast<int>(info_.layerParameters.size()); }
  // The value the dialog holds for a layer number and row (what OK will store).
  std::string layerValue(int layer, int row) const;

 protected:
  void onOk() override;
  void controlChanged(int id) override;
  // A script's answer: NAME=VALUE words, carried out in order as the user would (see README).
  void fillScripted(const std::vector<std::string>& values) override;

 private:
  void build();
  void fillLayerList();
  void fillGeneratorList();
  // The selected generator's file into the options and rows; every layer to its defaults.
  void updateFromGenerator();
  void showLayerRows();
  void storeLayerRows();
  void pointingChanged();
  bool scriptedValue(const std::string& word);

  Mode mode_;
  NNcOrder& nc_;
  const NGraphic& cad_;
  NGeneratorInfo info_;
  std::vector<std::array<std::string, LayerRows>> layerValues_;  // by layer number
  int shownLayer_ = -1;  // the layer number the rows show; -1 for "[All Layers]"
  bool filling_ = false;
  bool scriptRefused_ = false;
};
