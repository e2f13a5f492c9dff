// The command line beside the coordinate input: tools, snap modes, coordinates and the other
// script commands typed by name. Up and Down walk through the commands given before; Escape
// gives the keys back to the drawing.
#pragma once
#include <QLineEdit>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/nmenuwin.h"

class NCommandField : public QLineEdit {
 public:
  explicit NCommandField(QWidget* parent) : QLineEdit(parent) {}
  std::function<void(const QString&)> onEnter;
  std::function<void()> onEscape;
  const std::vector<QString>& history() const { return history_; }

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  std::vector<QString> history_;
  int at_ = 0;  // place in the history while walking it; history_.size() = the new line
};

class NCommandWin : public NMenuWin {
 public:
  NCommandWin(NUiEnv& ui, QWidget* parent);
  NCommandField* field() const { return field_; }
  static constexpr int MsgLabel = 385;

  // Runs a typed line; false with the reason when it failed.
  std::function<bool(const std::string& line, std::string& error)> onCommand;
  std::function<void()> onDone;  // Escape, or a line run: the keys go back to the drawing
  std::function<void(const QString& message)> onError;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEdges(QPainter& p) override;

 private:
  NStatic* label_;
  NCommandField* field_;
};
