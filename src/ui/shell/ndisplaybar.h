// The display bar below a drawing window: slow redraw, simulation and slow redraw of the tool
// path, the info window, the external editor and (CAD side) the layer window switch; the check
// boxes of the painter's display aids; the simulation speed slider. It acts on its own side's
// store and window.
#pragma once
#include "dialogs/nmenuwin.h"

class QSlider;
class NDrawWin;
struct NPointers;

class NMenu4 : public NMenuWin {
 public:
  // panelId 50: the CAD side, 55: the CAM side.
  NMenu4(NUiEnv& ui, NPointers& pointers, QWidget* parent, int panelId);

  enum Button { SlowRedraw, Simulate, RedrawSlowly, Info, Editor, Layers };
  enum Box { OpenContours, RapidMoves, Markers };
  static constexpr std::uint32_t BoxBits[3] = {2, 1, 4};  // paintOptions bits of the boxes
  static constexpr std::uint32_t SimulateBit = 8;

  // 100 minus the slider's position: the painter's delay.
  int SimulationSpeed() const;
  // Presses a button or flips a box, as a click does.
  void press(Button b);
  void flip(Box b);
  bool boxChecked(Box b) const;
  QSlider* slider() const { return slider_; }
  bool cadSide() const { return panelId() == 50; }

  // Tells the client to show or hide a side's info window, or the layer window.
  std::function<void(bool cad, bool on)> onInfo;
  std::function<void(bool on)> onLayers;
  std::function<bool()> camModeShown;

 protected:
  void paintEdges(QPainter& p) override;
  void controlChanged(int id) override;

 private:
  NDrawWin* window() const;
  void repaintSlowly();

  NPointers& ptr_;
  QSlider* slider_ = nullptr;
  NStatic* label_ = nullptr;
};
