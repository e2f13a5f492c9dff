#include "fonts/ntext.h"

#include "store/nelement.h"

int DrawText(const NElement& e, NDc* dc, float offX, float offY, bool draft, bool collect,
             NElement* buffer, bool firstOnly) {
  return 0;
}

void TextExtent(const NElement& e, float& xmin, float& ymin, float& xmax, float& ymax) {
  xmin = ymin = 32000.0f;
  xmax = ymax = -32000.0f;
}

void TextStart(const NElement& e, float& x, float& y) {
  x = e.x1;
  y = e.y1;
}
