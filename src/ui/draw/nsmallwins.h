// The start-up picture and the separator between the CAD and the CAM window.
#pragma once
#include <QWidget>
#include <functional>

struct NUiEnv;

// The start-up picture: bitmap 11 in a small window on top of everything, centred on the
// desktop, until the drawing window closes it.
class NBmpWin : public QWidget {
 public:
  NBmpWin(NUiEnv& ui, int width = 300, int height = 200);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  NUiEnv& ui_;
};

// An empty strip in the face colour between the CAD and the CAM window.
class NEmptyWin : public QWidget {
 public:
  NEmptyWin(NUiEnv& ui, QWidget* parent);
  // True when the layer window exists and is shown (the left edge then only has its foot).
  std::function<bool()> layerWindowShown;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 public:
  std::function<void()> onHover;

 private:
  NUiEnv& ui_;
};
