// Painting single elements and the previews of the tools through the device context.
#include <cmath>

#include "fonts/ntext.h"
#include "settings/nenv.h"
#include "store/narcpath.h"
#include "store/ngraphic.h"
#include "store/nmath.h"

namespace {
// A null or invalid device context makes the painting calls return without drawing.
bool usable(const NDc* dc) { return dc && dc->valid(); }
int kindOf(const NElement& e) { return e.typeCode(); }
constexpr int Kind(NElementFlag f) { return static_cast<int>(f); }
}  // namespace

void NGraphic::selectPen(NDc* dc, NColor color) {
  // penColor is recorded even without a context, because paintArc and paintPixelLine use it for
  // setPixel.
  penColor = color;
  if (!usable(dc)) return;
  switch (color) {
    case NColors::Black:
    case NColors::White:
    case NColors::LightRed:
    case NColors::LightBlue:
    case NColors::LightGreen:
    case NColors::LightCyan:
    case NColors::LightMagenta:
    case NColors::LightGrey:
      dc->selectPen(color);
      break;
    // Grey is drawn with the LightGrey pen.
    case NColors::Grey:
      dc->selectPen(NColors::LightGrey);
      break;
    default:
      break;  // no pen of that colour: the one selected stays
  }
}

void NGraphic::paintArc(NDc* dc, const NElement& e, float dx, float dy) {
  if (!usable(dc)) return;
  double r = e.cr, z = zoom;
  // An arc smaller than one pixel at the current zoom is painted as one pixel at its centre.
  if (r * z <= 1.0) {
    dc->setPixel(worldToScreenX(e.cx + dx), worldToScreenY(e.cy + dy), penColor);
    return;
  }
  // About one pixel of chord per step, but never more than 2 pi / 0.01 steps a turn.
  double s = std::asin(1.0 / (r * z));
  // s is the angle step handed to walkArcPolyline. For example, r·zoom = 50 gives s ≈ 0.02.
  if (s < 0.01) s = 0.01;
  walkArcPolyline(e, dx, dy, s, [&](float x, float y, bool first) {
    // The first point of the polyline starts a new path, and each later one draws to it.
    if (first)
      dc->moveTo(worldToScreenX(x), worldToScreenY(y));
    else
      dc->lineTo(worldToScreenX(x), worldToScreenY(y));
  });
}

void NGraphic::paintCross(NDc* dc, int sx, int sy, int arm) {
  if (!usable(dc)) return;
  // An arm of 2 or less gives a fixed small cross from -2 to +3 on each axis.
  if (arm <= 2) {
    dc->moveTo(sx - 2, sy);
    dc->lineTo(sx + 3, sy);
    dc->moveTo(sx, sy - 2);
    dc->lineTo(sx, sy + 3);
  } else {
    dc->moveTo(sx - arm, sy);
    dc->lineTo(sx + arm, sy);
    dc->moveTo(sx, sy - arm);
    dc->lineTo(sx, sy + arm);
  }
}

void NGraphic::paintPixelLine(NDc* dc, int sx1, int sy1, int sx2, int sy2) {
  // There is no context check here; every caller reaches it only after usable(dc) or through
  // paintStyled. The end pixel is set explicitly in penColor.
  dc->moveTo(sx1, sy1);
  dc->lineTo(sx2, sy2);
  dc->setPixel(sx2, sy2, penColor);
}

void NGraphic::paintElement(NDc* dc, const NElement& e) {
  // A record is painted only when it is visible and bound to a store.
  if (!usable(dc) || !e.graphic || !(e.flags & VISIBLE)) return;
  switch (kindOf(e)) {
    case Kind(POINT):
      // Points get an arm of 20 when yUp is set, else 2.
      paintCross(dc, worldToScreenX(e.x1), worldToScreenY(e.y1), yUp ? 20 : 2);
      break;
    case Kind(LINE):
      paintPixelLine(dc, worldToScreenX(e.x1), worldToScreenY(e.y1), worldToScreenX(e.x2),
                     worldToScreenY(e.y2));
      break;
    case Kind(ARC):
    case Kind(CIRCLE):
      paintArc(dc, e, 0.0f, 0.0f);
      break;
    case Kind(TEXT):
      DrawText(e, dc, 0.0f, 0.0f, false, false, nullptr, false);
      break;
    default:
      break;  // approach and departure ways are previews, drawn by paintStyled
  }
}

void NGraphic::paintShifted(NDc* dc, const NElement& e, float dx, float dy) {
  auto line = [&](const NElement& l) {
    paintPixelLine(dc, worldToScreenX(l.x1 + dx), worldToScreenY(l.y1 + dy),
                   worldToScreenX(l.x2 + dx), worldToScreenY(l.y2 + dy));
  };
  switch (kindOf(e)) {
    case Kind(POINT):
      paintCross(dc, worldToScreenX(e.x1 + dx), worldToScreenY(e.y1 + dy), 2);
      break;
    case Kind(LINE):
      line(e);
      break;
    case Kind(ARC):
    case Kind(CIRCLE):
      paintArc(dc, e, dx, dy);
      break;
    case Kind(TEXT):
      DrawText(e, dc, dx, dy, false, false, nullptr, false);
      break;
    case Kind(STARTWAY):
    case Kind(ENDWAY): {
      // A way record that carries the LINE bit is drawn as one line. Otherwise its parts 1 and 2
      // from wayPart are painted recursively with the same shift.
      if (e.flags & LINE) {
        line(e);
        break;
      }
      NElement part;
      for (int k = 1; k <= 2; ++k)
        if (e.wayPart(k, part)) paintShifted(dc, part, dx, dy);
      break;
    }
    default:
      break;
  }
}

void NGraphic::paintStyled(NDc* dc, const NElement& e, int style, float dx, float dy) {
  if (!usable(dc)) return;
  // Style 4 picks style 3 for TAGGED records and 0 for the rest. Styles 0 to 3 map to the table
  // rows, and anything else paints nothing.
  if (style == 4) style = (e.flags & TAGGED) ? 3 : 0;
  static constexpr struct {
    NRop rop;
    NColor pen;
  } Styles[] = {
      {NRop::Copy, NColors::Black},
      {NRop::Copy, NColors::LightGrey},
      {NRop::NotXor, NColors::LightRed},
      {NRop::Copy, NColors::LightRed},
  };
  if (style < 0 || style > 3) return;
  dc->setRop(Styles[style].rop);
  selectPen(dc, Styles[style].pen);
  paintShifted(dc, e, dx, dy);
}

void NGraphic::paintMoved(NDc* dc, const NElement& e, float dx, float dy, char which, bool draft) {
  if (!usable(dc) || !(e.flags & VISIBLE)) return;
  // '1' moves the start, '2' the end, and 'b' both. Arcs, circles and text are shifted whole.
  bool moveStart = which == '1' || which == 'b', moveEnd = which == '2' || which == 'b';
  int sx = worldToScreenX(moveStart ? e.x1 + dx : e.x1);
  int sy = worldToScreenY(moveStart ? e.y1 + dy : e.y1);
  int ex = worldToScreenX(moveEnd ? e.x2 + dx : e.x2);
  int ey = worldToScreenY(moveEnd ? e.y2 + dy : e.y2);
  switch (kindOf(e)) {
    case Kind(POINT):
      paintCross(dc, sx, sy, 2);
      break;
    case Kind(LINE):
    case Kind(STARTWAY):
      paintPixelLine(dc, sx, sy, ex, ey);
      break;
    case Kind(ARC):
    case Kind(CIRCLE):
      paintArc(dc, e, dx, dy);
      break;
    case Kind(TEXT):
      DrawText(e, dc, dx, dy, draft, false, nullptr, false);
      break;
    default:
      break;
  }
}

void NGraphic::paintIndex(NDc* dc, int index, int style) {
  // -1 means the last element, elLast.
  if (index == -1) index = elLast;
  if (!hasArray() || index < 0 || index >= elCount) return;
  paintStyled(dc, el(index), style, 0.0f, 0.0f);
}

void NGraphic::paintRecordXor(NDc* dc, NElement& record) {
  // Style 2 paints red with NotXor, so painting the same record twice restores the screen.
  record.graphic = this;
  paintStyled(dc, record, 2, 0.0f, 0.0f);
}

void NGraphic::xorLine(NDc* dc, int sx1, int sy1, int sx2, int sy2) {
  if (!usable(dc)) return;
  selectPen(dc, NColors::LightRed);
  // NotXor lets a second identical call erase the line.
  dc->setRop(NRop::NotXor);
  dc->moveTo(sx1, sy1);
  dc->lineTo(sx2, sy2);
}

void NGraphic::xorLine(NDc* dc, float x1, float y1, float x2, float y2) {
  xorLine(dc, worldToScreenX(x1), worldToScreenY(y1), worldToScreenX(x2), worldToScreenY(y2));
}

void NGraphic::xorLine(NDc* dc, const NElement& record) {
  xorLine(dc, record.x1, record.y1, record.x2, record.y2);
}

bool NGraphic::paintDrag(NDc* dc, float dx, float dy) {
  if (!usable(dc)) return false;
  selectPen(dc, NColors::LightRed);
  dc->setRop(NRop::NotXor);
  // dragCount -1 means there are no drag elements. At most PreviewElements records are drawn, and
  // never more than the vector holds. Arcs and circles are skipped, and the tag bits choose which
  // ends follow the shift.
  if (dragCount != -1) {
    const int limit = env_.ini.PreviewElements;
    const int n = std::min(dragCount, static_cast<int>(dragElements.size()));
    for (int i = 0; i < n && i < limit; ++i) {
      const NElement& d = dragEl(i);
      int kind = kindOf(d);
      if (!(d.flags & VISIBLE) || kind == Kind(ARC) || kind == Kind(CIRCLE)) continue;
      bool t1 = d.flags & TAGGED1, t2 = d.flags & TAGGED2;
      char which = ((d.flags & TAGGED) || (t1 && t2)) ? 'b' : t1 ? '1' : t2 ? '2' : 0;
      if (which) paintMoved(dc, d, dx, dy, which, true);
    }
  }
  // Returns true only when the drag box is visible and drawn.
  if (!(dragBox.flags & VISIBLE)) return false;
  int left = worldToScreenX(dragBox.x1 + dx), top = worldToScreenY(dragBox.y1 + dy);
  int right = worldToScreenX(dragBox.x2 + dx), bottom = worldToScreenY(dragBox.y2 + dy);
  dc->rectangle(left - 1, top, right, bottom - 1);
  return true;
}
