// The main window's client: it creates the panels and both drawing windows, lays them out on
// every size change (with and without CAM mode), opens the file named on the command line at
// its first paint and takes the keys typed into the main window.
#pragma once
#include <QWidget>
#include <string>

#include "dialogs/nmenuwin.h"

struct NPointers;
class NDrawWin;
class NInfoWin;
class NLayerWin;
class NStateWin;
class NInputWin;
class NEmptyWin;
class NMenu1;
class NMenu2;
class NMenu4;
class NCommandWin;

class NClientWin : public QWidget {
 public:
  NClientWin(NPointers& pointers, QWidget* parent);
  ~NClientWin() override;

  // Places every child for the current size.
  void layoutChildren();
  void setCamMode(bool on);
  bool camMode() const;
  void setLayerWindowShown(bool on);
  bool layerWindowShown() const { return layersShown_; }
  // The layer window's width, which the user sets by dragging its left edge.
  void setLayerWindowWidth(int width);
  int layerWindowWidth() const { return layerWidth_; }
  static constexpr int MinLayerWidth = 100;
  // Shows the info window of a side in place of its drawing window.
  void setInfoShown(bool cad, bool on);

  // The file to open at the first paint (from the command line).
  void setPendingFile(const std::string& name) { pending_ = name; }
  const std::string& pendingFile() const { return pending_; }
  // Opens the pending file now, if any, and forgets it.
  void openPendingFile();
  // May the drawing be replaced (by a dropped file)?
  bool canReplace() const { return true; }
  // A key typed into the main window.
  void typedKey(QKeyEvent* event);

  NMenu1& toolColumn() { return *toolColumn_; }
  NMenu2& topBar() { return *topBar_; }
  NMenu4& displayBar(bool cad) { return cad ? *barCad_ : *barCam_; }
  NCommandWin& commandWin() { return *command_; }
  static constexpr int CommandWidth = 230;

  // Called at the CAD window's first paint (the start-up picture may close).
  std::function<void(bool filePending)> onFirstDrawing;
  std::function<void()> onUndo, onRedo;
  // The file, print, options and help buttons of the top bar.
  std::function<void(int command)> onTopBarCommand;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void clearHover(QWidget* except);
  void hookPanel(NMenuWin* panel);

  NPointers& ptr_;
  NMenu1* toolColumn_;
  NMenu2* topBar_;
  NMenu4* barCad_;
  NMenu4* barCam_;
  NCommandWin* command_;
  NEmptyWin* separator_;
  QWidget* layerHandle_;
  bool layersShown_ = true;
  int layerWidth_ = MinLayerWidth;
  bool infoCad_ = false, infoCam_ = false;
  bool firstPaint_ = true;
  std::string pending_;
};
