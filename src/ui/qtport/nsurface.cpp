#include "qtport/nsurface.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "port/nimagedc.h"
#include "qtport/nqt.h"

// The core's image context with the desktop's font for texts: the glyphs are rendered into a
// mask, then every covered pixel goes through the raster operation once, so a text drawn twice
// under not-xor vanishes like every other figure.
class NSurface::Dc final : public NImageDc {
 public:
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
};

NSurface::NSurface() : dc_(std::make_unique<Dc>()) { dc_->resize(1, 1); }
NSurface::~NSurface() = default;
void NSurface::resize(int width, int height) { dc_->resize(std::max(1, width), std::max(1, height)); }
void NSurface::fill(NColor color) { dc_->fill(color); }
int NSurface::width() const { return dc_->width(); }
int NSurface::height() const { return dc_->height(); }
NColor NSurface::pixel(int x, int y) const { return dc_->pixel(x, y); }
NDc& NSurface::dc() { return *dc_; }

QImage NSurface::image() const {
  return QImage(reinterpret_cast<const uchar*>(dc_->data()), dc_->width(), dc_->height(),
                dc_->stride(), QImage::Format_RGB32);
}
