// The workstation's port: the core's requests answered by Qt windows. Message boxes are
// QMessageBoxes over the main window, progress and hints go to the status window, the layer
// list is the layer window's check list, Escape is watched by an application event filter.
#pragma once
#include <QPointer>
#include <QWidget>
#include <functional>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "port/nport.h"

class NEnv;
class NStateWin;
class NDrawWin;
class QTimer;

// An answer that a script gives to the next dialog or message box: OK (with the values of the
// dialog's input rows, in order) or Cancel.
struct NDialogAnswer {
  bool ok = true;
  std::vector<std::string> values;
};

class NQtPort final : public NPort {
 public:
  NQtPort();
  ~NQtPort() override;

  // Wiring, done by the main window once the windows exist.
  void setEnv(NEnv* env) { env_ = env; }
  void setStatusWindow(NStateWin* status) { status_ = status; }
  void setLayerList(NLayerList* list) { layers_ = list; }
  void setDialogParent(QWidget* parent) { parent_ = parent; }
  // The drawing window that shows the store of a role (1 CAD, 2 CAM); null to forget it.
  void setDrawWindow(int role, NDrawWin* win);
  QWidget* dialogParent() const { return parent_; }

  NLayerList* layerList() override { return layers_; }
  void progressStart(std::string_view label) override;
  void progressSet(int percent) override;
  void progressEnd() override;
  void statusText(std::string_view text) override;
  // Shown in the status window's first help line.
  void hint(std::string_view text) override;
  int messageBox(std::string_view text, std::string_view caption, int type) override;
  // The text dialog that textDialogRunner opens; without one (a port without its main window)
  // a stand-in: the text in a multi-line input box, the other settings unchanged.
  bool textDialog(int titleMessage, NTextSettings& settings) override;
  // Opens the workstation's text dialog (set by the main window); true for OK.
  std::function<bool(int titleMessage, NTextSettings& settings)> textDialogRunner;
  bool escapePressed() override;
  // Starts the program and watches it for a while: a desktop opener that ends with a failure
  // (no program for the document) is reported, and every ended child is reaped.
  bool startProgram(const std::string& program, const std::string& argument) override;
  bool startCommand(const std::vector<std::string>& command) override;
  void setBusy(bool busy) override;
  // The simulation: what is drawn so far is shown on the screen between the pauses; input
  // other than Escape is dropped while it runs.
  bool simulationPoll(int role, int& paintDelay) override;
  void readPaintDelay(int role, int& paintDelay) override;
  // The speed control of a role's display bar (the painter's delay) and the bar itself, whose
  // mouse input stays live during a simulation.
  void setSpeedControl(int role, std::function<int()> speed, QWidget* bar);
  NDc* windowDc(int role) override;

  // ---- scripts: no dialog waits for a person. The queued answers are taken in order; a box
  // without one takes its default button, a dialog without one is cancelled, and both are
  // told on scriptNote (standard error of the workstation).
  bool scripted = false;
  std::deque<NDialogAnswer> answers;
  std::function<void(const std::string&)> scriptNote;
  std::optional<NDialogAnswer> takeAnswer();
  void note(const std::string& text) {
    if (scriptNote) scriptNote(text);
  }

  // Tests answer boxes and the text dialog without showing them.
  std::function<int(std::string_view text, std::string_view caption, int type)> boxHook;
  std::function<bool(int titleMessage, NTextSettings& settings)> textHook;
  // Tests see every hint.
  std::function<void(std::string_view text)> hintHook;

  // Number of message boxes asked so far (shown or answered by the hook).
  int boxCount() const { return boxCount_; }

 private:
  void watchChildren();
  class EscapeWatch;
  std::unique_ptr<EscapeWatch> escape_;
  NEnv* env_ = nullptr;
  NStateWin* status_ = nullptr;
  NLayerList* layers_ = nullptr;
  QPointer<QWidget> parent_;
  NDrawWin* windows_[3] = {};
  std::function<int()> speeds_[3];
  QPointer<QWidget> bars_[3];
  bool stopped_[3] = {};  // Escape ended the slow drawing of the pass that runs
  int busyDepth_ = 0;
  int boxCount_ = 0;
  QTimer* childWatch_ = nullptr;
};
