// The offscreen image of a drawing window: 32-bit RGB pixels and the device context that
// paints on them. The widget shows the pixels as they are; nothing is drawn to the screen
// directly, so that not-xor previews drawn twice vanish exactly.
#pragma once
#include <QImage>
#include <memory>

#include "port/ndc.h"

class NSurface {
 public:
  NSurface();
  ~NSurface();
  NSurface(const NSurface&) = delete;
  NSurface& operator=(const NSurface&) = delete;

  // Reallocates the pixels for a new size (at least 1 x 1) and fills them white.
  void resize(int width, int height);
  void fill(NColor color);
  int width() const;
  int height() const;
  NColor pixel(int x, int y) const;  // 0xRRGGBB; white outside the image

  // The device context on the pixels; valid as long as the surface lives.
  NDc& dc();
  // The pixels wrapped without a copy; invalid after the next resize.
  QImage image() const;

 private:
  class Dc;
  std::unique_ptr<Dc> dc_;
};
