#include "qtport/nsurface.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

#include "qtport/nqt.h"

// A device context on a buffer of 0xFFRRGGBB pixels with exact copy and not-xor semantics.
class NSurface::Dc final : public NDc {
 public:
  void resize(int w, int h) {
    w_ = std::max(1, w);
    h_ = std::max(1, h);
    px_.assign(static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_), 0xFFFFFFFFu);
  }
  void fill(NColor c) { std::fill(px_.begin(), px_.end(), 0xFF000000u | c); }
  int width() const { return w_; }
  int height() const { return h_; }
  NColor get(int x, int y) const {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return NColors::White;
    return px_[index(x, y)] & 0xFFFFFFu;
  }
  QImage image() const {
    return QImage(reinterpret_cast<const uchar*>(px_.data()), w_, h_, w_ * 4,
                  QImage::Format_RGB32);
  }

  void setRop(NRop rop) override { rop_ = rop; }
  NRop rop() const override { return rop_; }
  void selectPen(NColor c) override { pen_ = c & 0xFFFFFFu; }
  NColor pen() const override { return pen_; }
  void selectBrush(NColor c, bool hollow) override {
    brush_ = c & 0xFFFFFFu;
    hollow_ = hollow;
  }
  void moveTo(int x, int y) override {
    cx_ = x;
    cy_ = y;
  }
  void lineTo(int x, int y) override {
    // Bresenham from the current position, the end pixel excluded.
    int x0 = cx_, y0 = cy_;
    cx_ = x;
    cy_ = y;
    if (std::max(x0, x) < 0 || std::min(x0, x) >= w_ || std::max(y0, y) < 0 ||
        std::min(y0, y) >= h_)
      return;
    // Far-off ends are pulled in along the line, so that no line walks millions of pixels.
    const long long limit = 4LL * (w_ + h_);
    if (std::abs(static_cast<long long>(x0)) > limit || std::abs(static_cast<long long>(y0)) > limit ||
        std::abs(static_cast<long long>(x)) > limit || std::abs(static_cast<long long>(y)) > limit) {
      if (!clip(x0, y0, x, y)) return;
    }
    const int dx = std::abs(x - x0), sx = x0 < x ? 1 : -1;
    const int dy = -std::abs(y - y0), sy = y0 < y ? 1 : -1;
    int err = dx + dy;
    while (x0 != x || y0 != y) {
      plot(x0, y0, pen_);
      const int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x0 += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y0 += sy;
      }
    }
  }
  void setPixel(int x, int y, NColor c) override { plot(x, y, c & 0xFFFFFFu); }
  void rectangle(int l, int t, int r, int b) override {
    if (r < l) std::swap(l, r);
    if (b < t) std::swap(t, b);
    if (r - l < 1 || b - t < 1) return;
    for (int y = std::max(t, 0); y < std::min(b, h_); ++y)
      for (int x = std::max(l, 0); x < std::min(r, w_); ++x) {
        const bool edge = x == l || x == r - 1 || y == t || y == b - 1;
        if (edge)
          plot(x, y, pen_);
        else if (!hollow_)
          plot(x, y, brush_);
      }
  }
  void ellipse(int l, int t, int r, int b) override {
    if (r < l) std::swap(l, r);
    if (b < t) std::swap(t, b);
    if (r - l < 1 || b - t < 1) return;
    const double cx = (l + r - 1) / 2.0, cy = (t + b - 1) / 2.0;
    const double rx = (r - l) / 2.0, ry = (b - t) / 2.0;
    auto inside = [&](int x, int y) {
      if (x < l || x >= r || y < t || y >= b) return false;
      const double u = (x - cx) / rx, v = (y - cy) / ry;
      return u * u + v * v <= 1.0;
    };
    for (int y = std::max(t, 0); y < std::min(b, h_); ++y)
      for (int x = std::max(l, 0); x < std::min(r, w_); ++x) {
        if (!inside(x, y)) continue;
        const bool edge =
            !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
        if (edge)
          plot(x, y, pen_);
        else if (!hollow_)
          plot(x, y, brush_);
      }
  }
  void text(int x, int y, std::string_view latin1, int align, int height, NColor color) override {
    if (latin1.empty() || height <= 0) return;
    QFont font(QStringLiteral("Sans"));
    font.setPixelSize(height);
    const QString s = fromLatin1(latin1);
    const QFontMetrics fm(font);
    const int w = fm.horizontalAdvance(s), h = fm.height();
    int left = x, top = y;
    if ((align & AlignCenter) == AlignCenter)
      left -= w / 2;
    else if (align & AlignRight)
      left -= w;
    if ((align & AlignBaseline) == AlignBaseline)
      top -= fm.ascent();
    else if (align & AlignBottom)
      top -= h;
    // The glyphs are rendered into a mask first, then every covered pixel goes through the
    // raster operation once.
    QImage mask(std::max(1, w), std::max(1, h), QImage::Format_Grayscale8);
    mask.fill(0);
    {
      QPainter p(&mask);
      p.setFont(font);
      p.setPen(Qt::white);
      p.drawText(0, fm.ascent(), s);
    }
    for (int my = 0; my < mask.height(); ++my) {
      const uchar* row = mask.constScanLine(my);
      for (int mx = 0; mx < mask.width(); ++mx)
        if (row[mx] >= 128) plot(left + mx, top + my, color & 0xFFFFFFu);
    }
  }

 private:
  // Liang-Barsky against the image grown by a margin; false when nothing is left.
  bool clip(int& xa, int& ya, int& xb, int& yb) const {
    const double lo[2] = {-2.0, -2.0}, hi[2] = {w_ + 1.0, h_ + 1.0};
    const double p0[2] = {double(xa), double(ya)}, d[2] = {double(xb) - xa, double(yb) - ya};
    double t0 = 0.0, t1 = 1.0;
    for (int k = 0; k < 2; ++k) {
      if (d[k] == 0.0) {
        if (p0[k] < lo[k] || p0[k] > hi[k]) return false;
        continue;
      }
      double ta = (lo[k] - p0[k]) / d[k], tb = (hi[k] - p0[k]) / d[k];
      if (ta > tb) std::swap(ta, tb);
      t0 = std::max(t0, ta);
      t1 = std::min(t1, tb);
      if (t0 > t1) return false;
    }
    const int nxa = static_cast<int>(std::lround(p0[0] + t0 * d[0]));
    const int nya = static_cast<int>(std::lround(p0[1] + t0 * d[1]));
    const int nxb = static_cast<int>(std::lround(p0[0] + t1 * d[0]));
    const int nyb = static_cast<int>(std::lround(p0[1] + t1 * d[1]));
    xa = nxa;
    ya = nya;
    xb = nxb;
    yb = nyb;
    return true;
  }
  std::size_t index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) +
           static_cast<std::size_t>(x);
  }
  void plot(int x, int y, NColor c) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    std::uint32_t& p = px_[index(x, y)];
    if (rop_ == NRop::NotXor)
      p = 0xFF000000u | (~(c ^ p) & 0xFFFFFFu);
    else
      p = 0xFF000000u | c;
  }

  std::vector<std::uint32_t> px_;
  int w_ = 1, h_ = 1;
  int cx_ = 0, cy_ = 0;
  NRop rop_ = NRop::Copy;
  NColor pen_ = NColors::Black;
  NColor brush_ = NColors::White;
  bool hollow_ = false;
};

NSurface::NSurface() : dc_(std::make_unique<Dc>()) { dc_->resize(1, 1); }
NSurface::~NSurface() = default;
void NSurface::resize(int width, int height) { dc_->resize(width, height); }
void NSurface::fill(NColor color) { dc_->fill(color); }
int NSurface::width() const { return dc_->width(); }
int NSurface::height() const { return dc_->height(); }
NColor NSurface::pixel(int x, int y) const { return dc_->get(x, y); }
NDc& NSurface::dc() { return *dc_; }
QImage NSurface::image() const { return dc_->image(); }
