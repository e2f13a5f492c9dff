// The tool column on the left of the main window: levels of icon buttons (a main level that
// opens the levels of tools, and the level of snap modes that follows a tool which takes
// points), the level stack that the right button walks back, the keys that choose tools on any
// level, and the undo and redo buttons at its foot. It reads the tool table for all of it.
#pragma once
#include "dialogs/nmenuwin.h"
#include "draw/ntools.h"

struct NPointers;

class NMenu1 : public NMenuWin {
 public:
  NMenu1(NUiEnv& ui, NPointers& pointers, QWidget* parent);

  static constexpr int Columns = 2, Rows = 11, Buttons = 32;

  // Shows a level: its buttons configured; with relayout also placed and painted.
  void ShowLevel(int level, bool relayout) override;
  // Presses button index of level (-1: the level shown), as a click does.
  void PressButton(int index, int level = -1);
  void PushLevel() override;
  void Back() override;
  // A typed character: every button of every level that has this key is pressed, then the
  // extra buttons (undo, redo). True when something took the key.
  bool KeyPressed(QChar key);
  // Shows level 0 with an empty stack (leaving CAM mode, a new drawing).
  void Reset();

  // The undo and redo buttons at the foot.
  std::function<void()> onUndo, onRedo;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEdges(QPainter& p) override;

 private:
  // Configures the buttons of a level without placing them.
  void configure(int level);
  void act(const NLevelButton& button, int level);
  bool pendingEdit() const;

  NPointers& ptr_;
};
