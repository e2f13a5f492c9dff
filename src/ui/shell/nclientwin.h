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

// A panel whose buttons are not there yet; it keeps its place and draws its edges.
class NPanel : public NMenuWin {
 public:
  enum Edges { ToolColumn, TopBar, DisplayBar };
  NPanel(NUiEnv& ui, QWidget* parent, int panelId, Edges edges);
  std::function<bool()> camModeShown;

 protected:
  void paintEdges(QPainter& p) override;

 private:
  Edges edges_;
};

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

  // Called at the CAD window's first paint (the start-up picture may close).
  std::function<void(bool filePending)> onFirstDrawing;
  std::function<void()> onUndo, onRedo;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void clearHover(QWidget* except);
  void hookPanel(NMenuWin* panel);

  NPointers& ptr_;
  NPanel* toolColumn_;
  NPanel* topBar_;
  NPanel* barCad_;
  NPanel* barCam_;
  NEmptyWin* separator_;
  bool layersShown_ = true;
  bool infoCad_ = false, infoCam_ = false;
  bool firstPaint_ = true;
  std::string pending_;
};
