// Device context: the one seam through which the core paints. Pixel coordinates, y down.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// 0xRRGGBB
using NColor = std::uint32_t;

namespace NColors {
constexpr NColor Black = 0x000000;
constexpr NColor White = 0xFFFFFF;
constexpr NColor LightRed = 0xFF0000;
constexpr NColor LightGreen = 0x00FF00;
constexpr NColor LightBlue = 0x0000FF;
constexpr NColor LightCyan = 0x00FFFF;
constexpr NColor LightMagenta = 0xFF00FF;
constexpr NColor LightYellow = 0xFFFF00;
constexpr NColor LightGrey = 0xC0C0C0;
constexpr NColor Grey = 0x808080;
}  // namespace NColors

// Raster operations. Copy: the colour replaces the pixel. NotXor: the pixel becomes
// ~(colour ^ pixel), so drawing the same figure twice restores the picture.
enum class NRop { Copy = 13, NotXor = 10 };

// Text alignment bits for NDc::text (horizontal | vertical).
enum NTextAlign : int {
  AlignLeft = 0, AlignRight = 2, AlignCenter = 6,
  AlignTop = 0, AlignBottom = 8, AlignBaseline = 24,
};

class NDc {
 public:
  virtual ~NDc() = default;

  // A context without a surface (a window that is gone) draws nothing.
  virtual bool valid() const { return true; }

  virtual void setRop(NRop rop) = 0;
  virtual NRop rop() const = 0;
  // Solid pen of width 1.
  virtual void selectPen(NColor color) = 0;
  virtual NColor pen() const = 0;
  // Brush used to fill rectangles and ellipses; hollow = no fill. A new context has a white brush.
  virtual void selectBrush(NColor color, bool hollow = false) = 0;

  // Lines exclude their last pixel, as the painter expects (it sets end pixels itself).
  virtual void moveTo(int x, int y) = 0;
  virtual void lineTo(int x, int y) = 0;
  // Sets one pixel through the current raster operation.
  virtual void setPixel(int x, int y, NColor color) = 0;
  // Outline with the pen, inside with the brush; right and bottom edges excluded.
  virtual void rectangle(int left, int top, int right, int bottom) = 0;
  virtual void ellipse(int left, int top, int right, int bottom) = 0;
  // Text in a sans-serif face of the given pixel height; align is NTextAlign bits.
  virtual void text(int x, int y, std::string_view latin1, int align, int height, NColor color) = 0;
};

// Draws nothing; the measuring pass of the painter runs on it.
class NNullDc final : public NDc {
 public:
  bool valid() const override { return valid_; }
  void setValid(bool v) { valid_ = v; }
  void setRop(NRop rop) override { rop_ = rop; }
  NRop rop() const override { return rop_; }
  void selectPen(NColor c) override { pen_ = c; }
  NColor pen() const override { return pen_; }
  void selectBrush(NColor, bool) override {}
  void moveTo(int, int) override {}
  void lineTo(int, int) override {}
  void setPixel(int, int, NColor) override {}
  void rectangle(int, int, int, int) override {}
  void ellipse(int, int, int, int) override {}
  void text(int, int, std::string_view, int, int, NColor) override {}

 private:
  bool valid_ = true;
  NRop rop_ = NRop::Copy;
  NColor pen_ = NColors::Black;
};

// Writes every primitive as one text line ("pen ff0000", "line 3 4", ...), for tests.
class NRecordDc final : public NDc {
 public:
  void setRop(NRop rop) override;
  NRop rop() const override { return rop_; }
  void selectPen(NColor c) override;
  NColor pen() const override { return pen_; }
  void selectBrush(NColor c, bool hollow) override;
  void moveTo(int x, int y) override;
  void lineTo(int x, int y) override;
  void setPixel(int x, int y, NColor c) override;
  void rectangle(int l, int t, int r, int b) override;
  void ellipse(int l, int t, int r, int b) override;
  void text(int x, int y, std::string_view s, int align, int height, NColor c) override;

  const std::string& log() const { return log_; }
  void clear() { log_.clear(); }
  // Number of recorded lines that begin with the given word.
  int count(std::string_view word) const;

 private:
  void add(const std::string& line);
  std::string log_;
  NRop rop_ = NRop::Copy;
  NColor pen_ = NColors::Black;
};
