/*
 * Holds colours from a palette and three fonts sized from the application font, and draws etched
 * and bevelled lines with them on a QPainter. The constructor reads the application palette;
 * refresh rereads a given one. Drawing methods change the painter's pen, and etchedFrame its
 * brush, without restoring them.
 */
#include "dialogs/nstyles.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

NStyles::NStyles() { refresh(QApplication::palette()); }

void NStyles::refresh(const QPalette& pal) {
  face_ = pal.color(QPalette::Window);
  highlight_ = pal.color(QPalette::Light);
  shadow_ = pal.color(QPalette::Mid);
  text_ = pal.color(QPalette::WindowText);
  accent_ = pal.color(QPalette::Highlight);
  small_ = QApplication::font();
  medium_ = small_;
  large_ = small_;
  // pointSizeF is -1 for a pixel-sized font; then all three fonts match. 10 pt gives 11 and 12.5
  // pt.
  if (small_.pointSizeF() > 0) {
    medium_.setPointSizeF(small_.pointSizeF() * 1.1);
    large_.setPointSizeF(small_.pointSizeF() * 1.25);
  }
}

void NStyles::etchedVertical(QPainter& p, int x, int y, int length) const {
  p.setPen(shadow_);
  p.drawLine(x, y, x, y + length);
  p.setPen(highlight_);
  p.drawLine(x + 1, y, x + 1, y + length);
}

void NStyles::etchedHorizontal(QPainter& p, int x, int y, int length) const {
  p.setPen(shadow_);
  p.drawLine(x, y, x + length, y);
  p.setPen(highlight_);
  p.drawLine(x, y + 1, x + length, y + 1);
}

void NStyles::etchedFrame(QPainter& p, int x, int y, int w, int h) const {
  p.setBrush(Qt::NoBrush);
  p.setPen(highlight_);
  p.drawRect(x + 1, y + 1, w - 1, h - 1);
  p.setPen(shadow_);
  p.drawRect(x, y, w - 1, h - 1);
}

void NStyles::frame3d(QPainter& p, int x, int y, int w, int h, int thickness, bool sunken) const {
  frame3dCorners(p, x, y, x + w, y + h, thickness, sunken);
}

void NStyles::frame3dCorners(QPainter& p, int x1, int y1, int x2, int y2, int thickness,
                             bool sunken) const {
  const QColor first = sunken ? shadow_ : highlight_;
  const QColor second = sunken ? highlight_ : shadow_;
  for (int i = 0; i < thickness; ++i) {
    p.setPen(first);
    p.drawLine(x2 - i - 1, y1 + i, x1 + i, y1 + i);
    p.drawLine(x1 + i, y1 + i, x1 + i, y2 - i - 1);
    p.setPen(second);
    // Ring i sits i pixels inside; the right edge starts one row below the top line, so the
    // top-right corner keeps the first colour.
    p.drawLine(x2 - i - 1, y1 + i + 1, x2 - i - 1, y2 - i - 1);
    p.drawLine(x2 - i - 1, y2 - i - 1, x1 + i, y2 - i - 1);
  }
}
