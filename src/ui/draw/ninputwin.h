// The coordinate input window: two number fields in which the user types a point (x and y,
// or angle and distance in polar input) and two toggles for cartesian/polar and
// absolute/relative input. Typing moves the active tool's preview; Enter takes the point.
#pragma once
#include "dialogs/nmenuwin.h"

struct NPointers;

class NInputWin : public NMenuWin {
 public:
  NInputWin(NUiEnv& ui, NPointers& pointers, QWidget* parent);

  // Field i (0 or 1) as a number; 32000 when empty.
  double FieldValue(int i) const { return NumberValue(i, NoFieldValue); }
  void ClearFields() { ClearNumbers(); }
  void ShowLabels();
  void HideLabels();
  void SetCartesian(bool v);
  void SetAbsolute(bool v);
  int label(int i) const { return labels_[i]; }
  NInp* field(int i) const { return numberFields[static_cast<std::size_t>(i)]; }
  NButton* button(int i) const { return buttons_[i]; }
  // What Enter in a field does: the tools follow the typed values, then take them as a click.
  void enterFields();
  // A button released over the window (index 0 or 1): toggles its input mode.
  void buttonClicked(int index);

  static constexpr double NoFieldValue = 32000.0;

 protected:
  void controlKey(QWidget* from, QKeyEvent* event) override;
  void paintEdges(QPainter& p) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // Mouse-move (and, for Enter, left-button-up) to the CAD window's first four families.
  void sendToTools(int event);

  NPointers& ptr_;
  NButton* buttons_[2] = {};
  int labels_[2] = {-1, -1};
};
