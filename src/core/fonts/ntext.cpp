#include "fonts/ntext.h"

#include "store/nelement.h"

void TextExtent(const NElement& e, float& xmin, float& ymin, float& xmax, float& ymax) {
  xmin = ymin = 32000.0f;
  xmax = ymax = -32000.0f;
}

void TextStart(const NElement& e, float& x, float& y) {
  x = e.x1;
  y = e.y1;
}
