// A device context that writes one page of a PDF file: vector lines in units of 0.1 mm with
// y upwards, the page's top left corner at (0, 0), as the printout paints. Hairline pens; the
// same painting always gives the same bytes.
#pragma once
#include <string>
#include <string_view>

#include "port/ndc.h"

class NPdfDc final : public NDc {
 public:
  // The page in millimetres.
  NPdfDc(double widthMm, double heightMm);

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
  // Four Bezier quarters.
  void ellipse(int left, int top, int right, int bottom) override;
  // Texts of the painter's own (the grid's label) are not printed; drawing texts come as lines.
  void text(int, int, std::string_view, int, int, NColor) override {}

  // The whole PDF file: one page of the given size with everything painted so far.
  std::string document(std::string_view title) const;
  // The page's content stream so far (for tests).
  std::string content() const;

 private:
  void flushPath();
  void colour(NColor c, const char* op);

  double width_, height_;
  std::string stream_;
  std::string path_;  // the open path, stroked when the pen changes or the page ends
  NRop rop_ = NRop::Copy;
  NColor pen_ = NColors::Black;
  NColor strokeSet_ = 0xFFFFFFFF;  // the stroke colour the stream has set
  NColor brush_ = NColors::White;
  bool hollow_ = false;
  int curX_ = 0, curY_ = 0;
  bool atLineEnd_ = false;  // the current point ends a line drawn last
};
