// The narrow interface through which a tool talks to the windows around its drawing window:
// the status window's lines, the top bar's fields and option boxes, the coordinate input window,
// the tool column's level, the two drawing windows, the Ctrl key. Tools use this and nothing
// else of the main window; tests can stand in for it.
#pragma once
#include <string>
#include <vector>

class NDrawWin;

class NToolHost {
 public:
  virtual ~NToolHost() = default;

  // ---- status window (message numbers; -1 empties a line)
  virtual void setHelp(int help1, int help2, int help3) = 0;
  virtual void setHelp1(int help1) = 0;
  virtual void setMainText(const std::string& text) = 0;  // UTF-8
  virtual void clearStatus() = 0;
  // The snap mode's line.
  virtual void setSnapLine(int message) = 0;

  // ---- top bar
  virtual void showTopBarMode(int mode) = 0;
  // Field i as a number: 32000 when empty; def when the field does not exist.
  virtual double topBarNumber(int i, double def) = 0;
  virtual void setTopBarNumber(int i, double v) = 0;
  virtual bool topBarOption(int i) = 0;
  virtual void checkTopBarOption(int i) = 0;
  virtual void enableTopBar(bool on) = 0;
  // Lock toggle i (0 or 1) of the top bar's lead settings is on.
  virtual bool topBarLock(int i) { return false; }

  // ---- coordinate input window
  virtual double inputField(int i) = 0;  // 32000 when empty
  virtual void clearInput() = 0;
  virtual void hideInputLabels() = 0;

  // ---- dialogs
  // The value dialog with one number row: true with the entered value after OK, false (value
  // unchanged) after Cancel.
  virtual bool askValue(int titleMessage, int labelMessage, int picture, const std::string& help,
                        double& value) = 0;

  // The value dialog with a row per label: texts holds the rows' texts on the way in and what
  // was typed on the way out (after OK; an empty row is an empty string). False after Cancel.
  virtual bool askValues(int titleMessage, int picture, const std::string& help,
                         const std::vector<int>& labels, std::vector<std::string>& texts) {
    return false;
  }
  // The layer choice dialog (the names of the layers to choose from, or a new one typed): true
  // with the name after OK.
  virtual bool askLayer(int titleMessage, int labelMessage, std::string& name) { return false; }
  // The layer window's list again, after the layer table changed.
  virtual void refreshLayers() {}

  // ---- tool column
  virtual void columnBack() = 0;
  virtual void columnShowLevel(int level) = 0;
  virtual void columnResetPressed() = 0;
  virtual int columnLevel() = 0;
  // The column's buttons usable again after a tool that picks elements disabled them.
  virtual void columnEnableButtons() {}
  // The column's buttons not usable while a tool picks elements.
  virtual void columnDisableButtons() {}
  // The column remembers its level, for columnBack.
  virtual void columnPushLevel() {}

  // ---- the drawing windows
  virtual NDrawWin* cadWindow() = 0;
  virtual NDrawWin* camWindow() = 0;
  virtual bool camShown() = 0;
  // The Ctrl key held down (a script may hold it too).
  virtual bool ctrlHeld() = 0;
};
