/*
 * Draws the core's figures onto a QPainter in 0.1 mm units. The constructor saves the painter's
 * state and scales it, and the destructor strokes what is pending and restores that state.
 * Connected lines are gathered into one path and stroked in the current pen at flush(). A pen
 * change, a dot, a rectangle and an ellipse all flush first, so the drawing order is kept.
 * atLineEnd_ records whether the path's end is (curX_, curY_), which lets consecutive lineTo calls
 * join.
 */
#include "qtport/npainterdc.h"

#include <cstdlib>

namespace {
// Only the low 24 bits count, as 0xRRGGBB: 0x12AB34 gives red 0x12, green 0xAB and blue 0x34.
QColor qcolor(NColor c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }
}  // namespace

NPainterDc::NPainterDc(QPainter& painter, double dotsPerMmX, double dotsPerMmY)
    : painter_(painter) {
  painter_.save();
  painter_.setRenderHint(QPainter::Antialiasing, false);
  // This is combined with the existing transform. At 12 dots per mm one unit is 1.2 device dots,
  // and the negative y scale makes y point upwards.
  painter_.setTransform(QTransform::fromScale(dotsPerMmX / 10.0, -dotsPerMmY / 10.0), true);
  QPen pen(qcolor(pen_));
  pen.setWidth(0);  // a hairline: one device dot wide whatever the resolution
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  painter_.setPen(pen);
  painter_.setBrush(Qt::NoBrush);
}

NPainterDc::~NPainterDc() {
  flush();
  painter_.restore();
}

void NPainterDc::flush() {
  if (path_.isEmpty()) return;
  QPen pen = painter_.pen();
  pen.setColor(qcolor(pen_));
  painter_.setPen(pen);
  painter_.setBrush(Qt::NoBrush);
  painter_.drawPath(path_);
  path_.clear();
}

void NPainterDc::selectPen(NColor color) {
  color &= 0xFFFFFF;
  // The top byte is dropped before comparing, so the same colour with another top byte keeps the
  // path going.
  if (color == pen_) return;
  flush();
  pen_ = color;
}

void NPainterDc::selectBrush(NColor color, bool hollow) {
  brush_ = color & 0xFFFFFF;
  hollow_ = hollow;
}

void NPainterDc::moveTo(int x, int y) {
  curX_ = x, curY_ = y;
  atLineEnd_ = false;
}

void NPainterDc::lineTo(int x, int y) {
  // A new run of lines starts at the last moveTo or line end; a continuing run just extends the
  // path.
  if (!atLineEnd_) path_.moveTo(curX_, curY_);
  path_.lineTo(x, y);
  curX_ = x, curY_ = y;
  atLineEnd_ = true;
}

void NPainterDc::setPixel(int x, int y, NColor color) {
  if (atLineEnd_ && x == curX_ && y == curY_) return;
  flush();
  painter_.fillRect(QRectF(x - 0.5, y - 0.5, 1.0, 1.0), qcolor(color & 0xFFFFFF));
}

void NPainterDc::rectangle(int left, int top, int right, int bottom) {
  flush();
  QPen pen = painter_.pen();
  pen.setColor(qcolor(pen_));
  painter_.setPen(pen);
  painter_.setBrush(hollow_ ? QBrush(Qt::NoBrush) : QBrush(qcolor(brush_)));
  // The width and height are one less than the span: left 10 and right 20 give x 10, width 9.
  painter_.drawRect(QRectF(std::min(left, right), std::min(top, bottom),
                           std::abs(right - left) - 1, std::abs(bottom - top) - 1));
  painter_.setBrush(Qt::NoBrush);
  atLineEnd_ = false;
}

void NPainterDc::ellipse(int left, int top, int right, int bottom) {
  flush();
  QPen pen = painter_.pen();
  pen.setColor(qcolor(pen_));
  painter_.setPen(pen);
  painter_.setBrush(hollow_ ? QBrush(Qt::NoBrush) : QBrush(qcolor(brush_)));
  // With left 0 and right 11 the centre is 5 and the radius is 5.
  const double cx = (left + right - 1) / 2.0, cy = (top + bottom - 1) / 2.0;
  const double rx = std::abs(right - left - 1) / 2.0, ry = std::abs(bottom - top - 1) / 2.0;
  painter_.drawEllipse(QPointF(cx, cy), rx, ry);
  painter_.setBrush(Qt::NoBrush);
  atLineEnd_ = false;
}
