// The panel base of the main window: a child window in the desktop's face colour that owns
// its controls, moves the focus between its number fields with Tab and tells its owner when
// the mouse is over it (so that the other panels drop their hover highlight). The status,
// coordinate input, info and layer windows derive from it; so will the tool menus.
#pragma once
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/ncontrols.h"

struct NUiEnv;

class NMenuWin : public QWidget, public NControlOwner {
 public:
  NMenuWin(NUiEnv& ui, QWidget* parent, int panelId);

  int panelId() const { return panelId_; }

  // The number fields: value of field i (32000 when empty; def when i does not exist).
  double NumberValue(int i, double def) const;
  // Writes v into field i; nothing when v >= 32000 or i does not exist.
  void SetNumber(int i, double v);
  void ClearNumber(int i);
  void ClearNumbers();
  void DisableButtons();
  void EnableButtons();
  void ResetPressed() { lastLevel = lastIndex = -1; }
  bool IsChecked(int i) const;
  void Check(int i);
  // Drops the hover highlight of this panel's buttons.
  virtual void ClearHover();
  // The tool column goes back one level and shows a level; the top bar shows a mode. Other
  // panels have neither.
  virtual void Back() {}
  // Remembers the level shown, for Back (the tool column).
  virtual void PushLevel() {}
  virtual void ShowLevel(int level, bool relayout) {}
  virtual void ShowMode(int mode, bool relayout) {}

  // The level (tool column) or mode (top bar, display bars) now shown.
  int level = 0;

  // ---- the grid of icon buttons
  // Places the grid buttons row by row (or column by column when horizontal) from originX,
  // originY; an 'S' of the layout adds separatorGap before its row (column), and the last
  // character of the layout repeats. Cells beyond the buttons reuse the last button.
  void LayoutButtons();
  int columns = 0, rows = 0;
  int originX = 0, originY = 0;
  int buttonSize = 38, separatorGap = 12, buttonGap = 3;
  bool horizontal = false;
  std::string layout;
  // Levels searched for a typed key; the level Back shows with an empty stack.
  int levelCount = 0, defaultLevel = 0;
  static constexpr int StackSize = 120;
  int levelStack[StackSize + 1] = {};  // entries 1..StackSize
  int stackTop = 0;
  NButton* gridButton(int i) const {
    return i >= 0 && i < static_cast<int>(gridButtons.size()) ? gridButtons[static_cast<std::size_t>(i)]
                                                               : nullptr;
  }
  int gridButtonCount() const { return static_cast<int>(gridButtons.size()); }

  // Called with this panel when the mouse moves over it.
  std::function<void(NMenuWin*)> onHover;
  // Called when the right button is released over the panel (passed to the drawing window).
  std::function<void()> onRightClick;

  int lastLevel = -1, lastIndex = -1;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void controlKey(QWidget* from, QKeyEvent* event) override;
  void controlMouseMove(QWidget* from) override;
  // The panel's own edges, drawn over the background.
  virtual void paintEdges(QPainter& p) {}
  // A shadow line along the top and a highlight line below it.
  void paintTopEdge(QPainter& p);
  // Moves the focus to the next (or previous) shown number field, wrapping around.
  void moveFieldFocus(QWidget* from, bool forward);

  NUiEnv& ui_;
  std::vector<NInp*> numberFields;
  std::vector<NButton*> gridButtons;
  std::vector<NButton*> extraButtons;
  std::vector<NRadioBut*> optionBoxes;
  std::vector<NCheckBox*> checkBoxes;

 private:
  int panelId_;
};
