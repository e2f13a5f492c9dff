/*
 * Implements the element record. Every kind shares one set of nine floats, the flags, a layer and
 * an optional text buffer, and the kind bit in flags decides what the floats mean (for texts, for
 * instance, x2 holds the character spacing and y2 the height). typeCode picks the kind by a fixed
 * priority. The measure, direction and point queries switch on it and mostly return 0 or
 * NMath::Far for kinds they do not handle. Arcs and circles keep their end points and angles in
 * step through updateArcPoints and updateArcAngles, which the setters call after changing one
 * side. Records own their text: copying allocates a new buffer, while moving hands the buffer over
 * and leaves the source with len -1.
 */
#include "store/nelement.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "fonts/ntext.h"
#include "store/ngraphic.h"
#include "store/nmath.h"

namespace {

constexpr float PiF = 3.1415927f;

// Indexed by bit position, so the order must follow the flag bits; flagName returns nullptr
// outside 0..26, and the dumps then print the bit number.
const char* const kFlagNames[27] = {
    "VISIBLE", "POINT",   "LINE",    "ARC",      "CIRCLE",  "TEXT",    "REVERSED",
    "TAGGED",  "TAGGED1", "TAGGED2", "ROUNDOUT", "ROUNDIN", "CENTER",  "RIGHT",
    "VCENTER", "BOTTOM",  "UNDO",    "CONV",     "RADCORR", "RADCORL", "RADCORO",
    "CONTBEG", "CONTEND", "RAPID",   "STARTWAY", "ENDWAY",  "OPENCONT"};

// Brings an angle into 0..360 the way setArc does: exactly 360 stays.
float wrapTo360(float a) {
  // Non-finite input gives 0, because the loops below could not bring infinity into range. Values
  // beyond ±3600 are first reduced with fmod, so each loop runs at most about ten times: 7210
  // becomes 10, and -7210 becomes -10 and then 350. 360 itself is not above 360 and stays.
  if (!std::isfinite(a)) return 0.0f;
  if (a < -3600.0f || a > 3600.0f) a = static_cast<float>(std::fmod(static_cast<double>(a), 360.0));
  while (a < 0.0f) a += 360.0f;
  while (a > 360.0f) a -= 360.0f;
  return a;
}

// Returns a zero-filled buffer of size bytes (at least 1) holding at most size-1 characters of
// src, so the result always ends in a NUL; "abcdef" with size 4 gives "abc" and a NUL. A null src
// gives an empty string.
std::unique_ptr<char[]> copyText(const char* src, int size) {
  if (size < 1) size = 1;
  auto buf = std::make_unique<char[]>(static_cast<std::size_t>(size));
  std::memset(buf.get(), 0, static_cast<std::size_t>(size));
  if (src) {
    std::size_t n = strnlen(src, static_cast<std::size_t>(size - 1));
    std::memcpy(buf.get(), src, n);
  }
  return buf;
}

}  // namespace

const char* flagName(int bit) { return bit >= 0 && bit < 27 ? kFlagNames[bit] : nullptr; }

// ---- construction and copying

NElement::NElement(const NElement& o)
    : flags(o.flags), graphic(o.graphic), Layernumber(o.Layernumber), Contour(o.Contour),
      unumD(o.unumD), unumC(o.unumC), x1(o.x1), y1(o.y1), x2(o.x2), y2(o.y2), cx(o.cx),
      cy(o.cy), cr(o.cr), a1(o.a1), a2(o.a2), len(o.len) {
  // Copies exactly len bytes of the buffer. A source without text, or with len below 1, leaves the
  // copy without a buffer and with len -1.
  if (o.text && o.len >= 1) {
    text = std::make_unique<char[]>(static_cast<std::size_t>(o.len));
    std::memcpy(text.get(), o.text.get(), static_cast<std::size_t>(o.len));
  } else {
    len = -1;
  }
}

NElement& NElement::operator=(const NElement& o) {
  if (this != &o) {
    // The copy is built first, so a failed allocation leaves *this unchanged; the move assignment
    // then takes over the fresh buffer.
    NElement tmp(o);
    *this = std::move(tmp);
  }
  return *this;
}

NElement::NElement(NElement&& o) noexcept
    : flags(o.flags), graphic(o.graphic), Layernumber(o.Layernumber), Contour(o.Contour),
      unumD(o.unumD), unumC(o.unumC), x1(o.x1), y1(o.y1), x2(o.x2), y2(o.y2), cx(o.cx),
      cy(o.cy), cr(o.cr), a1(o.a1), a2(o.a2), text(std::move(o.text)), len(o.len) {
  // The source keeps its numbers but loses its text; len -1 marks "no text", as clear does.
  o.len = -1;
}

NElement& NElement::operator=(NElement&& o) noexcept {
  if (this != &o) {
    flags = o.flags;
    graphic = o.graphic;
    Layernumber = o.Layernumber;
    Contour = o.Contour;
    unumD = o.unumD;
    unumC = o.unumC;
    x1 = o.x1, y1 = o.y1, x2 = o.x2, y2 = o.y2, cx = o.cx, cy = o.cy, cr = o.cr, a1 = o.a1,
    a2 = o.a2;
    text = std::move(o.text);
    len = o.len;
    o.len = -1;
  }
  return *this;
}

// ---- record operations

void NElement::clear() {
  // The owner pointer graphic is left as it is; every other field returns to an empty record
  // without a kind.
  x1 = y1 = x2 = y2 = cx = cy = cr = a1 = a2 = 0.0f;
  flags = 0;
  Layernumber = 0;
  Contour = 0;
  unumD = 0;
  unumC = 0;
  text.reset();
  len = -1;
}

// Copies the geometry, flags, layer and Contour, but not the owner pointer or the undo numbers
// unumD and unumC, so a caller that adds the copy as a new element sets those itself
// (addOnOwnLayer sets unumC). The text is replaced only when the source has one; otherwise this
// record keeps its own. A null source or self does nothing.
void NElement::assign(const NElement* src) {
  if (!src || src == this) return;
  x1 = src->x1, y1 = src->y1, x2 = src->x2, y2 = src->y2;
  cx = src->cx, cy = src->cy, cr = src->cr, a1 = src->a1, a2 = src->a2;
  flags = src->flags;
  Layernumber = src->Layernumber;
  Contour = src->Contour;
  if (src->text && src->len >= 1) {
    // copyText with src->len keeps the buffer size and forces a terminator into the last byte.
    text = copyText(src->text.get(), src->len);
    len = src->len;
  }
}

// Coordinates, angles, radius and flags must match exactly; by float comparison 0 and -0 are equal
// and NaN never matches. Layer, Contour and the undo numbers are ignored. Texts are compared with
// strcoll only when both records have one, so a record with text and one without count as equal.
bool NElement::equals(const NElement* o) const {
  if (!o) return false;
  if (x1 != o->x1 || y1 != o->y1 || x2 != o->x2 || y2 != o->y2 || cx != o->cx || cy != o->cy ||
      cr != o->cr || a1 != o->a1 || a2 != o->a2 || flags != o->flags)
    return false;
  if (text && o->text) return std::strcoll(text.get(), o->text.get()) == 0;
  return true;
}

void NElement::setPoint(float x, float y, int layer) {
  // Both ends hold the point. The flags are replaced outright, so earlier tags and style bits are
  // lost.
  x1 = x2 = x;
  y1 = y2 = y;
  flags = VISIBLE | POINT;
  Layernumber = static_cast<std::uint8_t>(layer);
}

void NElement::setRapid(float x, float y) {
  x1 = x2 = x;
  y1 = y2 = y;
  // Unlike setPoint, the layer is left unchanged.
  flags = VISIBLE | RAPID;
}

void NElement::setLine(float xa, float ya, float xb, float yb, int layer) {
  x1 = xa;
  y1 = ya;
  x2 = xb;
  y2 = yb;
  flags = VISIBLE | LINE;
  Layernumber = static_cast<std::uint8_t>(layer);
}

void NElement::setArc(float cxv, float cyv, float r, float a1v, float a2v, bool reversed,
                      int layer) {
  cx = cxv;
  cy = cyv;
  cr = r;
  // The angles are wrapped first. Equal angles, or exactly 0 to 360, make a full circle and drop
  // the reversed request; -90 and 90 give an arc from 270 to 90. The end points are then computed
  // from the angles.
  a1 = wrapTo360(a1v);
  a2 = wrapTo360(a2v);
  if (a1 == a2 || (a1 == 0.0f && a2 == 360.0f))
    flags = VISIBLE | CIRCLE;
  else
    flags = VISIBLE | ARC | (reversed ? REVERSED : 0u);
  updateArcPoints();
  Layernumber = static_cast<std::uint8_t>(layer);
}

void NElement::setCircle(float cxv, float cyv, float r, float a1v, float a2v, bool reversed,
                         int layer) {
  cx = cxv;
  cy = cyv;
  cr = r;
  // The angles are not wrapped here. A forward circle whose end angle is 0 (within 0.0001) gets
  // 360 as its end, and a reversed one whose start is 0 gets 360 as its start, so (0, 0) becomes a
  // full turn either way; REVERSED follows the request.
  if (reversed) {
    a1 = NMath::equalTol(a1v, 0.0f, 0.0001f) ? 360.0f : a1v;
    a2 = a2v;
  } else {
    a1 = a1v;
    a2 = NMath::equalTol(a2v, 0.0f, 0.0001f) ? a2v + 360.0f : a2v;
  }
  flags = VISIBLE | CIRCLE | (reversed ? REVERSED : 0u);
  Layernumber = static_cast<std::uint8_t>(layer);
  updateArcPoints();
}

void NElement::setText(float x, float y, int font, const char* string, int size,
                       std::uint32_t style, float height, float angle, float radius,
                       float charSpacing, float blankWidth, float lineSpacing, int layer) {
  // The text uses all nine floats: x1/y1 hold the insertion point, a1 the angle, a2 the font
  // number, y2 the height, cr the radius, x2 the character spacing, cx the blank width and cy the
  // line spacing. The style bits are kept beside VISIBLE and TEXT.
  setString(string, size);
  x1 = x;
  y1 = y;
  a2 = static_cast<float>(font);
  flags = style | VISIBLE | TEXT;
  y2 = height;
  a1 = angle;
  cr = radius;
  x2 = charSpacing;
  cx = blankWidth;
  cy = lineSpacing;
  Layernumber = static_cast<std::uint8_t>(layer);
}

void NElement::setString(const char* string, int size) {
  // A size below 1 means the string is measured and its terminator included, e.g. "abc" gives 4; a
  // null string gives a one-byte empty buffer.
  if (size < 1) size = string ? static_cast<int>(std::strlen(string)) + 1 : 1;
  text = copyText(string, size);
  len = size;
}

int NElement::typeCode() const {
  // The first set bit in this list decides. A way element (STARTWAY or ENDWAY, which wayPart
  // expects to carry LINE or ARC as well) therefore reports the way kind. Flags with none of these
  // bits, such as a rapid, give -1.
  static constexpr std::uint32_t order[] = {STARTWAY, ENDWAY, LINE, ARC, CIRCLE, POINT, TEXT};
  for (std::uint32_t bit : order)
    if (flags & bit) return static_cast<int>(bit);
  return -1;
}

bool NElement::tag() {
  // Both return whether the flag actually changed, so a caller can act on real changes only.
  bool changed = !(flags & TAGGED);
  flags |= TAGGED;
  return changed;
}

bool NElement::untag() {
  bool changed = (flags & TAGGED) != 0;
  flags &= ~TAGGED;
  return changed;
}

void NElement::setDirection(bool ccw) {
  // Swapping the angles while toggling REVERSED lets the arc start from its other angle. Nothing
  // happens when the arc already has the requested sense.
  if (ccw && (flags & REVERSED)) {
    std::swap(a1, a2);
    flags &= ~REVERSED;
  } else if (!ccw && !(flags & REVERSED)) {
    std::swap(a1, a2);
    flags |= REVERSED;
  }
}

void NElement::reverse() {
  // Texts keep their direction. For other kinds the ends are swapped. CONTBEG/CONTEND and
  // RADCORL/RADCORR trade places only when exactly one bit of the pair is set, so a record with
  // both or neither keeps them. Arcs and circles also swap their angles and toggle REVERSED to
  // match the swapped ends.
  int t = typeCode();
  if (t == static_cast<int>(TEXT)) return;
  std::swap(x1, x2);
  std::swap(y1, y2);
  std::uint32_t cont = flags & (CONTBEG | CONTEND);
  if (cont == CONTBEG || cont == CONTEND) flags ^= (CONTBEG | CONTEND);
  std::uint32_t cor = flags & (RADCORL | RADCORR);
  if (cor == RADCORL || cor == RADCORR) flags ^= (RADCORL | RADCORR);
  if (t == static_cast<int>(ARC) || t == static_cast<int>(CIRCLE)) {
    std::swap(a1, a2);
    flags ^= REVERSED;
  }
}

int NElement::roundMode() const {
  // ROUNDIN wins when both bits are set; -1 marks a record that is not a text.
  if (typeCode() != static_cast<int>(TEXT)) return -1;
  if (flags & ROUNDIN) return 1;
  if (flags & ROUNDOUT) return 2;
  return 0;
}

int NElement::alignMode() const {
  if (typeCode() != static_cast<int>(TEXT)) return -1;
  if (flags & CENTER) return 1;
  if (flags & RIGHT) return 2;
  return 0;
}

bool NElement::isOnScreen() const {
  if (!graphic) return false;
  float xa, ya, xb, yb;
  extent(xa, ya, xb, yb);
  // The world box is converted to screen coordinates and then sorted, because the conversion may
  // invert an axis. The element counts as on screen when its box touches the window, edges
  // included; without an owner it never does.
  int sx1 = graphic->worldToScreenX(xa), sx2 = graphic->worldToScreenX(xb);
  int sy1 = graphic->worldToScreenY(ya), sy2 = graphic->worldToScreenY(yb);
  if (sx1 > sx2) std::swap(sx1, sx2);
  if (sy1 > sy2) std::swap(sy1, sy2);
  return !(sx1 > graphic->winWidth || sx2 < 0 || sy2 < 0 || sy1 > graphic->winHeight);
}

// ---- measures

void NElement::extent(float& xmin, float& ymin, float& xmax, float& ymax) const {
  switch (typeCode()) {
    case POINT:
      xmin = xmax = x1;
      ymin = ymax = y1;
      return;
    case LINE:
      xmin = std::min(x1, x2), xmax = std::max(x1, x2);
      ymin = std::min(y1, y2), ymax = std::max(y1, y2);
      return;
    case ARC: {
      xmin = std::min(x1, x2), xmax = std::max(x1, x2);
      ymin = std::min(y1, y2), ymax = std::max(y1, y2);
      // The box of the two ends is widened where the arc passes the 0, 90, 180 or 270 degree point
      // of its circle. inside measures from a1 in the arc's own sense and must lie strictly within
      // the sweep, so an arc that ends exactly on such an angle is already covered by its end
      // point. A forward arc from 10 to 100 passes 90, so ymax becomes cy + cr.
      float total = arcSweep();
      auto inside = [&](float theta) {
        float s = (flags & REVERSED) ? NMath::sweep(theta, a1) : NMath::sweep(a1, theta);
        return s > 0.0f && s < total;
      };
      if (inside(180.0f)) xmin = std::min(xmin, cx - cr);
      if (inside(0.0f)) xmax = std::max(xmax, cx + cr);
      if (inside(270.0f)) ymin = std::min(ymin, cy - cr);
      if (inside(90.0f)) ymax = std::max(ymax, cy + cr);
      return;
    }
    case CIRCLE:
      xmin = cx - cr, xmax = cx + cr;
      ymin = cy - cr, ymax = cy + cr;
      return;
    case TEXT:
      TextExtent(*this, xmin, ymin, xmax, ymax);
      return;
    default:
      // Kinds without an extent, -1 included, get an empty box at the origin.
      xmin = ymin = xmax = ymax = 0.0f;
  }
}

float NElement::arcSweep() const {
  switch (typeCode()) {
    case ARC:
      // The angle at the far side is lifted by a full turn when it lies below the other one. A
      // forward arc from 300 to 30 measures 390 - 300 = 90, and a reversed arc from 30 to 300 also
      // measures 390 - 300 = 90.
      if (flags & REVERSED) {
        float a1p = a1 < a2 ? a1 + 360.0f : a1;
        return NMath::normAngle(a1p - a2);
      } else {
        float a2p = a2 < a1 ? a2 + 360.0f : a2;
        return NMath::normAngle(a2p - a1);
      }
    case CIRCLE:
      return 360.0f;
    default:
      return 0.0f;
  }
}

float NElement::length() const {
  switch (typeCode()) {
    case LINE:
      return NMath::distance(x1, y1, x2, y2);
    case ARC:
      // Arc length is the circumference times the swept fraction: radius 10 with a sweep of 90
      // gives 15.708.
      return 2.0f * PiF * cr * arcSweep() / 360.0f;
    case CIRCLE:
      return 2.0f * 3.1415927f * cr;
    case STARTWAY:
    case ENDWAY: {
      // A way counts only its straight part: the whole line when it carries LINE, otherwise the
      // distance between the ends of its line piece from wayPart.
      if (flags & LINE) return NMath::distance(x1, y1, x2, y2);
      if (!(flags & ARC)) return 0.0f;
      NElement piece;
      if (wayPart(typeCode() == static_cast<int>(STARTWAY) ? 1 : 2, piece))
        return NMath::distance(piece.x1, piece.y1, piece.x2, piece.y2);
      return 0.0f;
    }
    default:
      return 0.0f;
  }
}

float NElement::refX() const {
  switch (typeCode()) {
    case POINT:
      return x1;
    case LINE:
      return (x1 + x2) / 2.0f;
    case ARC:
    case CIRCLE:
      return cx;
    case TEXT: {
      // Rounded and centred texts are placed by their insertion point, so that point is their
      // reference; other texts use the centre of their extent box.
      if (flags & (ROUNDOUT | ROUNDIN | CENTER)) return x1;
      float xa, ya, xb, yb;
      extent(xa, ya, xb, yb);
      return (xa + xb) / 2.0f;
    }
    default:
      return 0.0f;
  }
}

float NElement::refY() const {
  switch (typeCode()) {
    case POINT:
      return y1;
    case LINE:
      return (y1 + y2) / 2.0f;
    case ARC:
    case CIRCLE:
      return cy;
    case TEXT: {
      if (flags & (ROUNDOUT | ROUNDIN | CENTER)) return y1;
      float xa, ya, xb, yb;
      extent(xa, ya, xb, yb);
      return (ya + yb) / 2.0f;
    }
    default:
      return 0.0f;
  }
}

namespace {
float arcMidAngle(const NElement& e) {
  // The result is not normalised (a forward arc from 350 with a sweep of 20 gives 360), which cos
  // and sin accept.
  float h = e.arcSweep() / 2.0f;
  return (e.flags & REVERSED) ? e.a1 - h : e.a1 + h;
}
}  // namespace

float NElement::pathMidX() const {
  switch (typeCode()) {
    case POINT:
    case TEXT:
      return x1;
    case LINE:
      return (x1 + x2) / 2.0f;
    case ARC:
    case CIRCLE:
      return static_cast<float>(cx + cr * std::cos(arcMidAngle(*this) * NMath::RadPerDeg));
    default:
      return 0.0f;
  }
}

float NElement::pathMidY() const {
  switch (typeCode()) {
    case POINT:
    case TEXT:
      return y1;
    case LINE:
      return (y1 + y2) / 2.0f;
    case ARC:
    case CIRCLE:
      return static_cast<float>(cy + cr * std::sin(arcMidAngle(*this) * NMath::RadPerDeg));
    default:
      return 0.0f;
  }
}

float NElement::startDir() const {
  switch (typeCode()) {
    case LINE:
      return NMath::direction(x1, y1, x2, y2);
    case ARC:
    case CIRCLE:
      // The tangent lies a quarter turn from the radius at the start angle: +90 for a forward arc,
      // -90 for a reversed one.
      return NMath::normAngle((flags & REVERSED) ? a1 - 90.0f : a1 + 90.0f);
    case TEXT:
      return a1;
    case STARTWAY:
    case ENDWAY:
      if (flags & LINE) return NMath::direction(x1, y1, x2, y2);
      if (flags & ARC) return a2;
      return 0.0f;
    default:
      return 0.0f;
  }
}

float NElement::endDir() const {
  switch (typeCode()) {
    case LINE:
      // The end direction points back from the end towards the start, so for a line it is startDir
      // turned by 180.
      return NMath::direction(x2, y2, x1, y1);
    case ARC:
    case CIRCLE:
      return NMath::normAngle((flags & REVERSED) ? a2 + 90.0f : a2 - 90.0f);
    case TEXT:
      return NMath::normAngle(a1 + 180.0f);
    case STARTWAY:
    case ENDWAY:
      if (flags & LINE) return NMath::direction(x2, y2, x1, y1);
      if (flags & ARC) return a1;
      return 0.0f;
    default:
      return 0.0f;
  }
}

float NElement::midDir() const {
  switch (typeCode()) {
    case LINE:
      return startDir();
    case ARC:
    case CIRCLE: {
      float h = arcSweep() / 2.0f;
      // Turning the start tangent by half the sweep, in the arc's own sense, gives the tangent at
      // the arc's middle.
      return (flags & REVERSED) ? startDir() - h : startDir() + h;
    }
    case TEXT:
      return a1;
    default:
      return 0.0f;
  }
}

float NElement::startX() const {
  if (typeCode() == static_cast<int>(TEXT)) {
    float x, y;
    // A text's start comes from its layout rather than from the insertion point stored in x1/y1.
    TextStart(*this, x, y);
    return x;
  }
  return x1;
}

float NElement::startY() const {
  if (typeCode() == static_cast<int>(TEXT)) {
    float x, y;
    TextStart(*this, x, y);
    return y;
  }
  return y1;
}

// Splits a way element into pieces. A start way with an arc is a line from (x1, y1) to the arc's
// a1 point (part 1), followed by the arc (part 2). An end way is the arc (part 1), followed by a
// line from the arc's a2 point to (x2, y2) (part 2). A way with LINE has only part 1, the line
// itself. Any other part number, or an element that is not a way, gives false and leaves out
// untouched.
bool NElement::wayPart(int part, NElement& out) const {
  int t = typeCode();
  if (t != static_cast<int>(STARTWAY) && t != static_cast<int>(ENDWAY)) return false;
  bool start = t == static_cast<int>(STARTWAY);
  std::uint8_t layer = Layernumber;
  auto makeLine = [&](float xa, float ya, float xb, float yb) {
    // clear keeps out's owner pointer, so the piece stays with the store out belonged to.
    out.clear();
    out.setLine(xa, ya, xb, yb, layer);
    // Line pieces carry the radius-correction side bits of a start way, or RADCORO of an end way;
    // arc pieces carry only VISIBLE, ARC and REVERSED.
    out.flags |= flags & (start ? (RADCORL | RADCORR) : RADCORO);
  };
  auto makeArc = [&]() {
    out.clear();
    out.cx = cx, out.cy = cy, out.cr = cr, out.a1 = a1, out.a2 = a2;
    out.flags = VISIBLE | ARC | (flags & REVERSED);
    out.Layernumber = layer;
    out.updateArcPoints();
  };
  double ra1 = a1 * NMath::RadPerDeg, ra2 = a2 * NMath::RadPerDeg;
  if (flags & LINE) {
    if (part != 1) return false;
    makeLine(x1, y1, x2, y2);
    return true;
  }
  if (!(flags & ARC)) return false;
  if (start) {
    if (part == 1) {
      makeLine(x1, y1, static_cast<float>(cx + cr * std::cos(ra1)),
               static_cast<float>(cy + cr * std::sin(ra1)));
      return true;
    }
    if (part == 2) {
      makeArc();
      return true;
    }
    return false;
  }
  if (part == 1) {
    makeArc();
    return true;
  }
  if (part == 2) {
    makeLine(static_cast<float>(cx + cr * std::cos(ra2)), static_cast<float>(cy + cr * std::sin(ra2)),
             x2, y2);
    return true;
  }
  return false;
}

// ---- arc bookkeeping

namespace {
bool isArcKind(const NElement& e) {
  int t = e.typeCode();
  return t == static_cast<int>(ARC) || t == static_cast<int>(CIRCLE);
}
}  // namespace

void NElement::updateArcPoints() {
  // Arcs and circles only. The end points follow from the centre, the radius and the two angles in
  // degrees.
  if (!isArcKind(*this)) return;
  double r1 = a1 * NMath::RadPerDeg, r2 = a2 * NMath::RadPerDeg;
  x1 = static_cast<float>(cx + cr * std::cos(r1));
  y1 = static_cast<float>(cy + cr * std::sin(r1));
  x2 = static_cast<float>(cx + cr * std::cos(r2));
  y2 = static_cast<float>(cy + cr * std::sin(r2));
}

void NElement::updateArcAngles() {
  if (!isArcKind(*this)) return;
  // The inverse step: the angles are taken from the end points, and the centre and radius are
  // kept. updateRadius below takes the radius from the start point alone.
  a1 = NMath::direction(cx, cy, x1, y1);
  a2 = NMath::direction(cx, cy, x2, y2);
}

void NElement::updateRadius() {
  if (!isArcKind(*this)) return;
  cr = NMath::distance(cx, cy, x1, y1);
}

void NElement::setRadius(float r) {
  if (!isArcKind(*this)) return;
  cr = r;
  updateArcPoints();
}

void NElement::setStartAngle(float a) {
  if (!isArcKind(*this)) return;
  a1 = a;
  updateArcPoints();
}

void NElement::setEndAngle(float a) {
  if (!isArcKind(*this)) return;
  a2 = a;
  updateArcPoints();
}

// ---- points on the element

void NElement::pointAtDistance(float& x, float& y, float d, bool fromStart) const {
  // Far in both coordinates means there is no such point: kinds other than lines, arcs and
  // circles, and arcs of zero radius. On a line, d is not limited to the line's length, so larger
  // values land beyond the far end.
  x = y = NMath::Far;
  int t = typeCode();
  if (t == static_cast<int>(LINE)) {
    if (fromStart) {
      double dir = NMath::direction(x1, y1, x2, y2) * NMath::RadPerDeg;
      x = static_cast<float>(x1 + d * std::cos(dir));
      y = static_cast<float>(y1 + d * std::sin(dir));
    } else {
      double dir = NMath::direction(x2, y2, x1, y1) * NMath::RadPerDeg;
      x = static_cast<float>(x2 + d * std::cos(dir));
      y = static_cast<float>(y2 + d * std::sin(dir));
    }
  } else if (t == static_cast<int>(ARC) || t == static_cast<int>(CIRCLE)) {
    if (cr == 0.0f) return;
    // d is turned into degrees along the circle: radius 10 with d 15.708 gives 90. From the start
    // the point moves in the arc's own sense; from the end it moves against it.
    double delta = d / (2.0 * 3.1415927 * cr) * 360.0;
    bool rev = (flags & REVERSED) != 0;
    double a = fromStart ? (rev ? a1 - delta : a1 + delta) : (rev ? a2 + delta : a2 - delta);
    a *= NMath::RadPerDeg;
    x = static_cast<float>(cx + cr * std::cos(a));
    y = static_cast<float>(cy + cr * std::sin(a));
  }
}

void NElement::footPoint(float& x, float& y, float px, float py) const {
  x = y = NMath::Far;
  int t = typeCode();
  if (t == static_cast<int>(POINT)) {
    x = x1;
    y = y1;
  } else if (t == static_cast<int>(LINE)) {
    NMath m(graphic);
    m.setEl1(*this);
    // The foot on a line is sought as the intersection with a 100-unit perpendicular through (px,
    // py); when none is found the result stays Far.
    double dir = (m.directionEl1() + 90.0f) * NMath::RadPerDeg;
    m.setEl2Line(px, py, static_cast<float>(px + 100.0 * std::cos(dir)),
                 static_cast<float>(py + 100.0 * std::sin(dir)));
    m.intersect(false);
    if (m.found1) {
      x = m.ix1;
      y = m.iy1;
    }
  } else if (t == static_cast<int>(ARC) || t == static_cast<int>(CIRCLE)) {
    // On arcs and circles the foot is the circle point that lies in the direction of (px, py) from
    // the centre, whether or not the arc covers that point.
    double a = NMath::direction(cx, cy, px, py) * NMath::RadPerDeg;
    x = static_cast<float>(cx + cr * std::cos(a));
    y = static_cast<float>(cy + cr * std::sin(a));
  }
}

bool NElement::runsForward(float xa, float ya, float xb, float yb) const {
  int t = typeCode();
  if (t == static_cast<int>(LINE)) {
    // Compares the line's direction with the reverse of a→b; a difference of at least 90 means the
    // line runs within a quarter turn of a→b. A line along +x with a→b also along +x differs from
    // the reversed 180 by 180, so the result is true.
    float d = std::fabs(NMath::direction(x1, y1, x2, y2) - NMath::direction(xb, yb, xa, ya));
    if (d > 180.0f) d = 360.0f - d;
    return d >= 90.0f;
  }
  if (t == static_cast<int>(ARC) || t == static_cast<int>(CIRCLE)) {
    float s = NMath::sweep(NMath::direction(cx, cy, xa, ya), NMath::direction(cx, cy, xb, yb));
    // For arcs, the turn from a to b as seen from the centre decides: up to 180 counts as forward
    // for a forward arc, and more than 180 counts as forward for a reversed one.
    return (flags & REVERSED) ? s > 180.0f : s <= 180.0f;
  }
  return false;
}
