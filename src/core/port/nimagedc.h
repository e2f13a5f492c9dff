// A device context on a 32-bit RGB pixel buffer with exact raster semantics. The command line
// renders into it and the workstation shows the same buffer, so both paint the same pixels.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "port/ndc.h"

// Pixels are 0xFFRRGGBB, row by row without padding (the layout of a 32-bit RGB image, so a
// toolkit image can wrap the buffer without copying). Coordinates are pixels, y down; whatever
// falls outside the buffer is clipped.
//
// Every primitive changes each of its pixels exactly once through the raster operation: Copy
// writes the colour, NotXor writes ~(colour ^ pixel). NotXor is its own inverse, so any figure
// drawn twice under NotXor restores every pixel.
class NImageDc : public NDc {
 public:
  NImageDc() = default;
  NImageDc(int width, int height, NColor background = NColors::White);

  // Resizes the buffer (contents filled with background); negative sizes count as 0.
  void resize(int width, int height, NColor background = NColors::White);
  void fill(NColor color);
  int width() const { return width_; }
  int height() const { return height_; }
  // Bytes per row.
  int stride() const { return width_ * 4; }
  const std::uint32_t* data() const { return pixels_.data(); }
  std::uint32_t* data() { return pixels_.data(); }
  // 0xRRGGBB of a pixel; white outside the buffer.
  NColor pixel(int x, int y) const;
  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  bool valid() const override { return true; }
  void setRop(NRop rop) override { rop_ = rop; }
  NRop rop() const override { return rop_; }
  void selectPen(NColor color) override { pen_ = color & 0xFFFFFF; }
  NColor pen() const override { return pen_; }
  void selectBrush(NColor color, bool hollow = false) override;
  NColor brush() const { return brush_; }
  bool brushHollow() const { return hollow_; }

  // The line from the current position to (x, y) without its last pixel (Bresenham: one pixel
  // per step along the major axis, the minor coordinate rounded half away from the start).
  void moveTo(int x, int y) override;
  void lineTo(int x, int y) override;
  void setPixel(int x, int y, NColor color) override;
  // The box [left, right) x [top, bottom) (corners put in order first): the outer ring of
  // pixels with the pen, the inside with the brush.
  void rectangle(int left, int top, int right, int bottom) override;
  // The ellipse inscribed in the same box: boundary pixels with the pen, the inside with the
  // brush.
  void ellipse(int left, int top, int right, int bottom) override;
  // Text in the built-in 5x7 bitmap font, scaled by whole pixels to about the given height.
  // Derived contexts may draw nicer text on the same buffer.
  void text(int x, int y, std::string_view latin1, int align, int height, NColor color) override;

  // Width and height in pixels of a text in the built-in font.
  static int textWidth(std::string_view latin1, int height);
  static int textHeight(int height);

 protected:
  // Applies the raster operation to one pixel (clipped).
  void plot(int x, int y, NColor color) {
    if (contains(x, y)) apply(pixels_[static_cast<std::size_t>(y) * width_ + x], color);
  }
  void apply(std::uint32_t& p, NColor color) const {
    p = rop_ == NRop::Copy ? (0xFF000000u | color) : (p ^ ~color) | 0xFF000000u;
  }

 private:
  void line(long long xa, long long ya, long long xb, long long yb, NColor color);
  void span(int y, long long xa, long long xb, NColor color);

  int width_ = 0, height_ = 0;
  std::vector<std::uint32_t> pixels_;
  NRop rop_ = NRop::Copy;
  NColor pen_ = NColors::Black;
  NColor brush_ = NColors::White;
  bool hollow_ = false;
  int curX_ = 0, curY_ = 0;
};
