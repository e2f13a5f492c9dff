// The program's icon, bitmap and cursor resources, by number: SVG files in the folder icons/ of
// the program folder (<n>.svg for icons, bitmap<n>.svg for pictures, cursor<n>.svg for cursors).
// A number without a file gives a visible placeholder, never an empty image.
#pragma once
#include <QCursor>
#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <QString>

class NIcons {
 public:
  // folder: the program folder (ending with '/').
  explicit NIcons(const QString& programFolder);

  QIcon icon(int id);
  QPixmap pixmap(int id, int size);
  // A picture at its natural size (the SVG's own width and height).
  QPixmap bitmap(int id);
  QCursor cursor(int id);
  // True when the icon's file exists.
  bool hasIcon(int id) const;
  QString iconPath(int id) const;

  static QPixmap placeholder(int width, int height, int id);

 private:
  QString folder_;
  QHash<int, QIcon> icons_;
  QHash<int, QPixmap> bitmaps_;
};
