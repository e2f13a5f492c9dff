/*
 * Loads numbered SVG resources from the program's icons folder and turns them into Qt icons,
 * pictures and cursors. Icons are rendered at five sizes and pictures at the SVG's own size, and
 * both are cached per number, so each file is read once per NIcons. Cursors are rendered again on
 * every call. A missing or unreadable file gives the dashed-cross placeholder for icons and
 * pictures, and the cross cursor for cursors.
 */
#include "qtport/nicons.h"

#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>

namespace {
// Hot spots of the cursors, in the 32 x 32 pixels of their images.
struct HotSpot {
  int id, x, y;
};
// Cursor numbers not listed here keep the hot spot (15, 15) that cursor() starts from.
constexpr HotSpot kHotSpots[] = {
    {24000, 2, 2},    // context help: arrow tip
    {24001, 15, 15},  // tools: centre of the cross
    {24002, 12, 12},  // view tools: centre of the lens
};

// An empty size means the SVG's default size. An invalid file, or a zero default size, gives a
// null pixmap, which callers treat as missing.
QPixmap renderSvg(const QString& path, QSize size) {
  QSvgRenderer svg(path);
  if (!svg.isValid()) return {};
  if (size.isEmpty()) size = svg.defaultSize();
  if (size.isEmpty()) return {};
  QPixmap pm(size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  svg.render(&p);
  return pm;
}
}  // namespace

NIcons::NIcons(const QString& programFolder) : folder_(programFolder + QStringLiteral("icons/")) {}

QString NIcons::iconPath(int id) const { return folder_ + QString::number(id) + ".svg"; }

bool NIcons::hasIcon(int id) const { return QFileInfo::exists(iconPath(id)); }

QPixmap NIcons::placeholder(int width, int height, int id) {
  // Sides below 4 are raised to 4 so the frame and cross still fit. The number is written only
  // from 24 pixels wide; a 24 x 24 icon gets max(8, 24 / 4) = 8-pixel digits.
  QPixmap pm(std::max(width, 4), std::max(height, 4));
  pm.fill(QColor(255, 236, 240));
  QPainter p(&pm);
  p.setPen(QPen(QColor(200, 0, 60), 1, Qt::DashLine));
  p.drawRect(pm.rect().adjusted(0, 0, -1, -1));
  p.drawLine(0, 0, pm.width() - 1, pm.height() - 1);
  p.drawLine(pm.width() - 1, 0, 0, pm.height() - 1);
  if (pm.width() >= 24) {
    QFont f = p.font();
    f.setPixelSize(std::max(8, pm.height() / 4));
    p.setFont(f);
    p.setPen(QColor(200, 0, 60));
    p.drawText(pm.rect(), Qt::AlignCenter, QString::number(id));
  }
  return pm;
}

QIcon NIcons::icon(int id) {
  auto it = icons_.find(id);
  if (it != icons_.end()) return *it;
  QIcon icon;
  if (hasIcon(id)) {
    const QString path = iconPath(id);
    // Each size that renders is added. If none renders, the icon stays null and gets the
    // placeholder below.
    for (int size : {16, 20, 24, 32, 48}) {
      QPixmap pm = renderSvg(path, QSize(size, size));
      if (!pm.isNull()) icon.addPixmap(pm);
    }
  }
  if (icon.isNull()) icon.addPixmap(placeholder(24, 24, id));
  // The placeholder is cached too, so a file added later is not picked up by this object.
  icons_.insert(id, icon);
  return icon;
}

QPixmap NIcons::pixmap(int id, int size) { return icon(id).pixmap(size, size); }

QPixmap NIcons::bitmap(int id) {
  auto it = bitmaps_.find(id);
  if (it != bitmaps_.end()) return *it;
  QPixmap pm = renderSvg(folder_ + "bitmap" + QString::number(id) + ".svg", QSize());
  if (pm.isNull()) pm = placeholder(128, 128, id);
  bitmaps_.insert(id, pm);
  return pm;
}

QCursor NIcons::cursor(int id) {
  QPixmap pm = renderSvg(folder_ + "cursor" + QString::number(id) + ".svg", QSize(32, 32));
  if (pm.isNull()) return QCursor(Qt::CrossCursor);
  int hx = 15, hy = 15;
  // If a number were listed twice, the last entry would win.
  for (const HotSpot& h : kHotSpots)
    if (h.id == id) {
      hx = h.x;
      hy = h.y;
    }
  return QCursor(pm, hx, hy);
}
