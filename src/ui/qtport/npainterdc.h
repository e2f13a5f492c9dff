// A device context on a QPainter for vector output (printer, print preview, PDF, pictures of
// the printout): the painter's units are 0.1 mm with y upwards and the page's top left corner
// at (0, 0); pens are hairlines, so the printout is sharp at any resolution.
#pragma once
#include <QPainter>
#include <QPainterPath>

#include "port/ndc.h"

class NPainterDc final : public NDc {
 public:
  // painter: active on the device; dotsPerMmX/Y: the device's resolution. The painter's
  // transform is set here (the device's top left corner is the page's).
  NPainterDc(QPainter& painter, double dotsPerMmX, double dotsPerMmY);
  ~NPainterDc() override;

  bool valid() const override { return painter_.isActive(); }
  void setRop(NRop rop) override { rop_ = rop; }
  NRop rop() const override { return rop_; }
  void selectPen(NColor color) override;
  NColor pen() const override { return pen_; }
  void selectBrush(NColor color, bool hollow = false) override;
  void moveTo(int x, int y) override;
  void lineTo(int x, int y) override;
  // A dot, unless it is the end of the line just drawn (the painter closes its lines so).
  void setPixel(int x, int y, NColor color) override;
  void rectangle(int left, int top, int right, int bottom) override;
  void ellipse(int left, int top, int right, int bottom) override;
  // The painter's own texts (the grid's label) are not printed; drawing texts come as lines.
  void text(int, int, std::string_view, int, int, NColor) override {}

  // Strokes the lines collected so far (done before a pen change and at the end).
  void flush();

 private:
  QPainter& painter_;
  QPainterPath path_;
  NRop rop_ = NRop::Copy;
  NColor pen_ = NColors::Black;
  NColor brush_ = NColors::White;
  bool hollow_ = false;
  int curX_ = 0, curY_ = 0;
  bool atLineEnd_ = false;
};
