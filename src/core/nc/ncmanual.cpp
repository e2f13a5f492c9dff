#include "nc/ncmanual.h"

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "nc/ncsort.h"
#include "store/ngraphic.h"
#include "store/nmath.h"

namespace ncmanual {

namespace {

constexpr std::uint32_t Kinds = POINT | LINE | ARC | CIRCLE | TEXT;
// What a copy of a drawing element keeps in the path: its kind, direction and text style.
constexpr std::uint32_t Kept = VISIBLE | Kinds | REVERSED | ROUNDOUT | ROUNDIN | CENTER | RIGHT |
                               VCENTER | BOTTOM;

double rad(float deg) { return deg * NMath::RadPerDeg; }
float ux(float a) { return static_cast<float>(std::cos(rad(a))); }
float uy(float a) { return static_cast<float>(std::sin(rad(a))); }

bool same(float xa, float ya, float xb, float yb) {
  return NMath::equalTol(xa, xb, Tol) && NMath::equalTol(ya, yb, Tol);
}

// The direction of travel of an arc at its angle a.
float arcTravel(float a, bool reversed) { return NMath::normAngle(reversed ? a - 90.0f : a + 90.0f); }

// The point (px, py) moved perpendicularly onto the line through (rx, ry) in direction d.
void project(float rx, float ry, float d, float& px, float& py) {
  const double c = std::cos(rad(d)), s = std::sin(rad(d));
  const double t = (px - rx) * c + (py - ry) * s;
  px = static_cast<float>(rx + t * c);
  py = static_cast<float>(ry + t * s);
}

// The quarter arc of a tangential lead at the contour point (x, y) with the cursor at (qx, qy):
// the normal turned towards the cursor, the radius from the lock or the cursor's distance from
// the normal's line, the centre on that normal. For a lead-in the arc ends at (x, y), for a
// lead-out it starts there; its free end lies on the cursor's side along the contour.
void quarterArc(const NElement& e, float x, float y, float qx, float qy, const LeadInput& in,
                bool leadIn, NElement& way) {
  const float toCursor = NMath::direction(x, y, qx, qy);
  float n = NormalAt(e, x, y);
  if (NMath::angleDiff(n, toCursor) > 90.0f) n = NMath::normAngle(n + 180.0f);
  float r = in.angleLocked() ? in.angle
                             : std::fabs((qx - x) * uy(n) - (qy - y) * ux(n));
  const float cx = x + r * ux(n), cy = y + r * uy(n);
  float a1, a2;
  if (leadIn) {
    a2 = NMath::normAngle(n + 180.0f);
    a1 = NMath::normAngle(n + 90.0f);
    if (NMath::angleDiff(a1, toCursor) > 90.0f) a1 = NMath::normAngle(a1 + 180.0f);
  } else {
    a1 = NMath::normAngle(n + 180.0f);
    a2 = NMath::normAngle(n + 90.0f);
    if (NMath::angleDiff(a2, toCursor) > 90.0f) a2 = NMath::normAngle(a2 + 180.0f);
  }
  way.cx = cx, way.cy = cy, way.cr = r, way.a1 = a1, way.a2 = a2;
  if (NMath::sweep(a1, a2) > 180.0f) way.flags |= REVERSED;
}

// The piece of e (as it runs) from distance from to distance to along it, as a LINE or ARC.
NElement piece(const NElement& e, float from, float to) {
  NElement p;
  p.assign(e);
  p.flags &= ~(CIRCLE | ARC | LINE);
  if (e.typeCode() == static_cast<int>(LINE)) {
    const float d = NMath::direction(e.x1, e.y1, e.x2, e.y2);
    p.flags |= LINE;
    p.x1 = e.x1 + from * ux(d), p.y1 = e.y1 + from * uy(d);
    p.x2 = e.x1 + to * ux(d), p.y2 = e.y1 + to * uy(d);
    return p;
  }
  const bool rev = (e.flags & REVERSED) != 0;
  const float k = e.cr > 0.0f ? static_cast<float>(NMath::DegPerRad) / e.cr : 0.0f;
  p.flags |= ARC;
  p.a1 = NMath::normAngle(rev ? e.a1 - from * k : e.a1 + from * k);
  p.a2 = NMath::normAngle(rev ? e.a1 - to * k : e.a1 + to * k);
  p.updateArcPoints();
  return p;
}

// The two halves of the picked element for a middle entry, in the direction of cutting: the
// first from the middle to the element's far end, the last from its near end to the middle
// plus the extra length.
void halves(const NElement& picked, const Entry& entry, NElement& first, NElement& last) {
  NElement run;
  run.assign(picked);
  if (!entry.forward) run.reverse();
  const float len = run.length();
  first = piece(run, len / 2.0f, len);
  last = piece(run, 0.0f, len / 2.0f + entry.extra);
}

// The first element of the contour as it is cut: a copy of the picked element, turned for an
// entry at its end; for a middle entry the half from the middle on (rest: the other half up to
// the overlap).
void firstCut(const NElement& picked, const Entry& entry, NElement& first, NElement& rest) {
  if (entry.kind == 'm') {
    halves(picked, entry, first, rest);
    return;
  }
  first.assign(picked);
  if (entry.kind == 'e') first.reverse();
}

// Follows the contour of the picked element on from (curX, curY): the elements of its range in
// the drawing (the neighbours with the same contour number) whose start or end coincides with
// the current point, pass after pass in index order, each handed to take in the direction it is
// cut; the current point moves to its end. take returns false to stop. The drawing's CONV
// work marks are used and cleared again.
template <class Take>
void followContour(NGraphic& drawing, int picked, float& curX, float& curY, Take take) {
  const std::int32_t number = drawing.el(picked).Contour;
  int lo = picked, hi = picked;
  while (lo > 0 && drawing.el(lo - 1).Contour == number) --lo;
  while (hi + 1 < drawing.elCount && drawing.el(hi + 1).Contour == number) ++hi;
  for (int i = lo; i <= hi; ++i) drawing.el(i).flags &= ~CONV;
  drawing.el(picked).flags |= CONV;
  bool going = true;
  for (bool appended = true; appended && going;) {
    appended = false;
    for (int i = lo; i <= hi && going; ++i) {
      NElement& e = drawing.el(i);
      if (!(e.flags & VISIBLE) || (e.flags & CONV)) continue;
      const int t = e.typeCode();
      if (t != static_cast<int>(LINE) && t != static_cast<int>(ARC) && t != static_cast<int>(CIRCLE))
        continue;
      NElement next;
      if (same(e.x1, e.y1, curX, curY)) {
        next.assign(e);
      } else if (same(e.x2, e.y2, curX, curY)) {
        next.assign(e);
        next.reverse();
      } else {
        continue;
      }
      e.flags |= CONV;
      going = take(next);
      curX = next.x2, curY = next.y2;
      appended = true;
    }
  }
  for (int i = lo; i <= hi; ++i) drawing.el(i).flags &= ~CONV;
}

class Appender {
 public:
  Appender(NGraphic& path) : path_(path), start_(path.elCount) {}
  bool add(const NElement& e, std::uint32_t extraFlags) {
    if (failed_) return false;
    const int i = path_.newElement();
    if (i < 0) {
      failed_ = true;
      return false;
    }
    NElement& slot = path_.el(i);
    slot.assign(e);
    slot.graphic = &path_;
    slot.unumD = 0;
    slot.unumC = 0;
    slot.flags = (e.flags & Kept) | VISIBLE | extraFlags;
    last_ = i;
    return true;
  }
  NElement* last() { return last_ >= 0 ? &path_.el(last_) : nullptr; }
  int count() const { return path_.elCount - start_; }
  // Takes back what was appended.
  void undo() {
    for (int i = path_.elCount - 1; i >= start_; --i) path_.el(i).clear();
    path_.elCount = start_;
    path_.elLast = start_ - 1;
    path_.touch();
  }
  bool failed() const { return failed_; }
  // Takes the correction flags off everything appended.
  void dropCorrection() {
    for (int i = start_; i < path_.elCount; ++i) path_.el(i).flags &= ~(RADCORL | RADCORR | RADCORO);
  }

 private:
  NGraphic& path_;
  int start_;
  int last_ = -1;
  bool failed_ = false;
};

}  // namespace

void EntryPoint(const NElement& e, const Entry& entry, float& x, float& y) {
  switch (entry.kind) {
    case 'e': x = e.x2, y = e.y2; return;
    case 'm': x = e.pathMidX(), y = e.pathMidY(); return;
    default: x = e.x1, y = e.y1; return;
  }
}

float EntryDirection(const NElement& e, const Entry& entry) {
  switch (entry.kind) {
    case 'e': return e.endDir();
    case 'm': return NMath::normAngle(entry.forward ? e.midDir() : e.midDir() + 180.0f);
    default: return e.startDir();
  }
}

void ExitPoint(const NElement& e, const Entry& entry, float& x, float& y) {
  if (entry.kind != 'm' || NMath::equalTol(entry.extra, 0.0f, Tol)) {
    EntryPoint(e, entry, x, y);
    return;
  }
  e.pointAtDistance(x, y, e.length() / 2.0f + entry.extra, entry.forward);
}

float NormalAt(const NElement& e, float x, float y) {
  const int t = e.typeCode();
  if (t == static_cast<int>(ARC) || t == static_cast<int>(CIRCLE))
    return NMath::direction(e.cx, e.cy, x, y);
  return NMath::normAngle(e.startDir() + 90.0f);
}

namespace {

// A lead at the contour's point (x, y) and the cursor (qx, qy): a lead-in ends at the point,
// a lead-out starts there.
Lead makeLead(const NElement& e, float x, float y, float qx, float qy, const LeadInput& in,
              int layer, bool leadIn) {
  Lead lead;
  NElement& w = lead.way;
  w.clear();
  w.Layernumber = static_cast<std::uint8_t>(layer);
  const std::uint32_t way = leadIn ? STARTWAY : ENDWAY;
  float fx, fy;  // the lead's far end
  if (in.mode == 'l') {
    const float len = in.lengthLocked() ? in.length : NMath::distance(x, y, qx, qy);
    const float dir = in.angleLocked() ? in.angle : NMath::direction(x, y, qx, qy);
    w.flags = VISIBLE | way | LINE;
    fx = x + len * ux(dir), fy = y + len * uy(dir);
    // Without a lock the lead ends at the cursor itself, not at its rounded copy.
    if (!in.lengthLocked() && !in.angleLocked()) fx = qx, fy = qy;
  } else if (in.mode == 't') {
    w.flags = VISIBLE | way | ARC;
    quarterArc(e, x, y, qx, qy, in, leadIn, w);
    // The arc's end away from the contour, and the direction of travel there.
    const float a = leadIn ? w.a1 : w.a2;
    const float tx = w.cx + w.cr * ux(a), ty = w.cy + w.cr * uy(a);
    const float d = arcTravel(a, (w.flags & REVERSED) != 0);
    if (in.lengthLocked()) {
      const float len = leadIn ? -in.length : in.length;
      qx = tx + len * ux(d), qy = ty + len * uy(d);
    } else {
      project(tx, ty, d, qx, qy);
      lead.tangent = true;
      lead.refX = tx, lead.refY = ty, lead.dir = d;
    }
    fx = qx, fy = qy;
  } else {
    return lead;
  }
  if (leadIn)
    w.x1 = fx, w.y1 = fy, w.x2 = x, w.y2 = y;
  else
    w.x1 = x, w.y1 = y, w.x2 = fx, w.y2 = fy;
  return lead;
}

}  // namespace

Lead MakeLeadIn(const NElement& e, float ex, float ey, float px, float py, const LeadInput& in,
                int layer) {
  return makeLead(e, ex, ey, px, py, in, layer, true);
}

Lead MakeLeadOut(const NElement& e, float xx, float xy, float qx, float qy, const LeadInput& in,
                 int layer) {
  return makeLead(e, xx, xy, qx, qy, in, layer, false);
}

bool LeadUsable(const NElement& way) {
  if (!(way.flags & (STARTWAY | ENDWAY))) return false;
  if ((way.flags & ARC) && !(way.cr >= Tol)) return false;
  return way.length() >= Tol;
}

void SideBase(const NElement& picked, const Entry& entry, const NElement& leadIn, float& bx,
              float& by, float& dir) {
  NElement straight;
  if (LeadUsable(leadIn) && leadIn.wayPart(1, straight)) {
    bx = straight.x1, by = straight.y1;
    dir = NMath::direction(straight.x1, straight.y1, straight.x2, straight.y2);
    return;
  }
  EntryPoint(picked, entry, bx, by);
  dir = EntryDirection(picked, entry);
}

void SideCandidates(float bx, float by, float dir, float off, float x[3], float y[3]) {
  x[0] = bx, y[0] = by;
  x[1] = bx + off * ux(dir + 90.0f), y[1] = by + off * uy(dir + 90.0f);
  x[2] = bx + off * ux(dir - 90.0f), y[2] = by + off * uy(dir - 90.0f);
}

CutEnd ContourCutEnd(NGraphic& drawing, int picked, const Entry& entry) {
  CutEnd end;
  if (picked < 0 || picked >= drawing.elCount) return end;
  const NElement& e = drawing.el(picked);
  end.along.assign(e);
  const int kind = e.typeCode();
  if (entry.kind == 'm' || kind == static_cast<int>(POINT) || kind == static_cast<int>(TEXT)) {
    ExitPoint(e, entry, end.x, end.y);
    return end;
  }
  NElement first, rest;
  firstCut(e, entry, first, rest);
  float x = first.x2, y = first.y2;
  NElement last = first;
  followContour(drawing, picked, x, y, [&last](const NElement& next) {
    last.assign(next);
    return true;
  });
  // A closed contour ends where it began: at the entry point, on the picked element.
  EntryPoint(e, entry, end.x, end.y);
  if (same(x, y, end.x, end.y)) return end;
  end.x = x, end.y = y;
  end.along.assign(last);
  return end;
}

int AppendContour(NGraphic& drawing, NGraphic& path, const Contour& c, bool* correctionDropped) {
  if (correctionDropped) *correctionDropped = false;
  if (c.picked < 0 || c.picked >= drawing.elCount) return 0;
  path.layerTable = drawing.layerTable;
  const NElement& picked = drawing.el(c.picked);
  Appender out(path);
  const int kind = picked.typeCode();
  if (kind == static_cast<int>(POINT) || kind == static_cast<int>(TEXT)) {
    if (!out.add(picked, 0)) return -1;
    return out.count();
  }
  const std::uint32_t on = c.correction == 'l'   ? std::uint32_t{RADCORL}
                           : c.correction == 'r' ? std::uint32_t{RADCORR}
                                                 : 0u;
  const bool leadIn = LeadUsable(c.leadIn), leadOut = LeadUsable(c.leadOut);

  // 1. The lead-in: its straight part switches the correction on.
  if (leadIn) {
    NElement part;
    NElement way;
    way.assign(c.leadIn);
    way.flags = (way.flags & ~(RADCORL | RADCORR)) | on;
    for (int k = 1; k <= 2; ++k)
      if (way.wayPart(k, part)) out.add(part, part.flags & (RADCORL | RADCORR));
  }

  // 2, 3. The picked element from its entry; without a lead-in it switches the correction on.
  NElement first, rest;
  firstCut(picked, c.entry, first, rest);
  out.add(first, leadIn ? 0u : on);
  float curX = first.x2, curY = first.y2;

  // 4, 5. The rest of the contour, end to end.
  followContour(drawing, c.picked, curX, curY, [&out](const NElement& next) {
    out.add(next, 0);
    return !out.failed();
  });

  // 6. The rest of a middle entry; without a lead-out the last cut switches the correction off.
  if (c.entry.kind == 'm') out.add(rest, 0);
  const NElement* lastCut = out.last();
  if (on && !leadOut && lastCut) out.last()->flags |= RADCORO;
  // The program switches the correction on and off only on straight moves: an arc where it
  // would have to happen would leave the contour cut along the tool's centre, or the
  // correction on into the next contour. Such a contour is cut without correction, and said so.
  const bool arcOn = !leadIn && first.typeCode() != static_cast<int>(LINE);
  const bool arcOff = !leadOut && lastCut && lastCut->typeCode() != static_cast<int>(LINE);
  const bool drop = on && (arcOn || arcOff);

  // 7. The lead-out: its straight part switches the correction off.
  if (leadOut) {
    NElement way, part;
    way.assign(c.leadOut);
    way.flags = (way.flags & ~RADCORO) | (on ? RADCORO : 0u);
    for (int k = 1; k <= 2; ++k)
      if (way.wayPart(k, part)) out.add(part, part.flags & RADCORO);
  }
  if (drop) {
    out.dropCorrection();
    if (correctionDropped) *correctionDropped = true;
  }
  if (out.failed()) {
    out.undo();
    return -1;
  }
  return out.count();
}

bool ChainDrawing(NNcOrder& nc, NGraphic& drawing) {
  // The records move; their undo step numbers stay with the slots. Each record is known again
  // afterwards by its text buffer or, without one, by a mark in its text size, so that the step
  // numbers can follow their records.
  const int n = drawing.elCount;
  std::vector<std::uint16_t> unums(static_cast<std::size_t>(n));
  std::vector<std::int32_t> lens(static_cast<std::size_t>(n));
  std::unordered_map<const char*, int> byText;
  for (int i = 0; i < n; ++i) {
    NElement& e = drawing.el(i);
    unums[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(e.unumD << 8 | e.unumC);
    lens[static_cast<std::size_t>(i)] = e.len;
    if (e.text)
      byText[e.text.get()] = i;
    else
      e.len = -2 - i;
  }
  const bool ok = SortByContours(nc, drawing, false);
  for (int i = 0; i < n; ++i) {
    NElement& e = drawing.el(i);
    int from = -1;
    if (e.text) {
      auto it = byText.find(e.text.get());
      if (it != byText.end()) from = it->second;
    } else if (e.len <= -2) {
      from = -2 - e.len;
    }
    if (from < 0 || from >= n) continue;  // not reached: every record is one of them
    e.len = lens[static_cast<std::size_t>(from)];
    e.unumD = static_cast<std::uint8_t>(unums[static_cast<std::size_t>(from)] >> 8);
    e.unumC = static_cast<std::uint8_t>(unums[static_cast<std::size_t>(from)] & 0xff);
    e.flags &= ~CONV;
  }
  drawing.touch();
  return ok;
}

}  // namespace ncmanual
