// Colours, fonts and the 3D line drawing that every dialog and panel shares. The colours come
// from the desktop palette, so everything follows the user's colour scheme.
#pragma once
#include <QColor>
#include <QFont>

class QPainter;
class QPalette;

class NStyles {
 public:
  enum FontKind { Small = 0, Medium = 1, Large = 10 };

  NStyles();
  // Takes the colours and fonts of the given palette and the application font.
  void refresh(const QPalette& palette);

  QColor highlight() const { return highlight_; }
  QColor shadow() const { return shadow_; }
  QColor face() const { return face_; }
  QColor text() const { return text_; }
  // The desktop's selection colour: filled progress, active markers.
  QColor accent() const { return accent_; }
  // The large font for kind 10, the small font for every other kind.
  const QFont& font(int kind) const { return kind == Large ? large_ : small_; }
  const QFont& medium() const { return medium_; }

  // A shadow line with a highlight line beside it, as a groove in the face.
  void etchedVertical(QPainter& p, int x, int y, int length) const;
  void etchedHorizontal(QPainter& p, int x, int y, int length) const;
  void etchedFrame(QPainter& p, int x, int y, int w, int h) const;
  // thickness rings, highlight at top and left when raised, shadow when sunken.
  void frame3d(QPainter& p, int x, int y, int w, int h, int thickness, bool sunken) const;
  // The control form on corners (x2, y2 exclusive).
  void frame3dCorners(QPainter& p, int x1, int y1, int x2, int y2, int thickness,
                      bool sunken) const;

 private:
  QColor highlight_, shadow_, face_, text_, accent_;
  QFont large_, medium_, small_;
};
