/*
 * Paints the start-up picture and the separator strip with the shared UI styles and icons.
 */
#include "draw/nsmallwins.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "qtport/nuienv.h"

// Frameless splash window kept on top and centred on the primary screen's available area, e.g. 300
// by 200 on a 1920 by 1040 area lands at 810, 420 from the area's corner.
NBmpWin::NBmpWin(NUiEnv& ui, int width, int height)
    : QWidget(nullptr, Qt::SplashScreen | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint),
      ui_(ui) {
  resize(width, height);
  if (QScreen* s = QGuiApplication::primaryScreen()) {
    const QRect a = s->availableGeometry();
    move(a.x() + (a.width() - width) / 2, a.y() + (a.height() - height) / 2);
  }
  // With WA_DeleteOnClose off, closing does not delete the widget; its owner must free it.
  setAttribute(Qt::WA_DeleteOnClose, false);
}

void NBmpWin::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), ui_.styles.face());
  const QPixmap pm = ui_.icons.bitmap(11);
  p.drawPixmap(1, 1, pm);
  ui_.styles.frame3d(p, 0, 0, pm.width() + 2, pm.height() + 2, 1, true);
}

NEmptyWin::NEmptyWin(NUiEnv& ui, QWidget* parent) : QWidget(parent), ui_(ui) {
  setMouseTracking(true);
}

void NEmptyWin::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const int W = width(), H = height();
  p.fillRect(rect(), ui_.styles.face());
  p.setPen(ui_.styles.highlight());
  p.drawLine(0, 0, W - 1, 0);
  // Without a callback the layer window counts as hidden.
  const bool layers = layerWindowShown && layerWindowShown();
  // When the layer window is shown, the left highlight line covers only the bottom 55 pixels,
  // starting at 0 when the strip is shorter.
  p.drawLine(0, layers ? std::max(0, H - 55) : 0, 0, H - 1);
  p.setPen(ui_.styles.shadow());
  p.drawLine(W - 1, 0, W - 1, H - 1);
}

void NEmptyWin::mouseMoveEvent(QMouseEvent*) {
  if (onHover) onHover();
}
