// The tools that pick elements: trim to an element, trim two elements to their corner, fillet,
// chamfer and split at a point.
#include <cmath>

#include "draw/ndrawwin.h"
#include "draw/nedit.h"
#include "store/ngraphic.h"
#include "store/nmath.h"

namespace {
// The kinds that may serve as the second element in trim and fillet.
constexpr int PathKinds = POINT | LINE | ARC | CIRCLE;
constexpr int FilletMode = 5, ChamferMode = 6;
constexpr float Far = NMath::Far;

// For these kinds, trimAt also passes the angle from the centre to the click point.
bool arcKind(const NElement& e) {
  return e.typeCode() == static_cast<int>(ARC) || e.typeCode() == static_cast<int>(CIRCLE);
}

// The intersections of a and b, the geometry extended; the one nearer to (px, py) first.
// False when there is none.
bool crossing(NGraphic& g, const NElement& a, const NElement& b, float px, float py, float& x,
              float& y, float& ox, float& oy) {
  NMath m(&g);
  m.setEl1(a);
  m.setEl2(b);
  // Per the comment above, the intersection uses the extended geometry.
  m.intersect(false);
  if (!m.found1 && !m.found2) return false;
  if (m.found1 && m.found2) {
    // For two points, the one nearer (px, py) comes first, and a tie goes to the first. Example:
    // points (0,0) and (10,0) with the mouse at (7,1) are 7.07 and 3.16 away, so (x,y) = (10,0)
    // and (ox,oy) = (0,0).
    const bool first = NMath::distance(m.ix1, m.iy1, px, py) <= NMath::distance(m.ix2, m.iy2, px, py);
    x = first ? m.ix1 : m.ix2, y = first ? m.iy1 : m.iy2;
    ox = first ? m.ix2 : m.ix1, oy = first ? m.iy2 : m.iy1;
  } else {
    x = m.found1 ? m.ix1 : m.ix2, y = m.found1 ? m.iy1 : m.iy2;
    // With a single point, the other point repeats it.
    ox = x, oy = y;
  }
  return true;
}

// Trims element index at (x, y), keeping the side of the click point (cx, cy).
void trimAt(NGraphic& g, NDc* dc, int index, float cx, float cy, float x, float y, float ox,
            float oy) {
  const NElement& e = g.el(index);
  // Which end moves is decided so that the part holding the click point remains.
  const bool moveEnd = e.runsForward(cx, cy, x, y);
  const float angle = arcKind(e) ? NMath::direction(e.cx, e.cy, cx, cy) : 0.0f;
  g.trimElement(dc, index, moveEnd, x, y, ox, oy, angle);
}
}  // namespace

// ---- trim to an element (207) and to a corner (208)

char NEdit::trim(int event) {
  // State 1 picks the element to trim, of any kind. State 2 picks the boundary from PathKinds,
  // skipping first_.
  NGraphic& g = win_.store();
  const bool corner = toolId == TrimCorner;
  const int help1 = corner ? 151 : 149, help2 = corner ? 152 : 150;
  switch (event) {
    case NEv::Select: enter(); return NAns::Handled;
    case NEv::Reselect:
      showHelp(state == 2 ? help2 : help1);
      win_.host().enableTopBar(false);
      Action(NEv::MouseMove);
      return NAns::Handled;
    case NEv::MouseMove:
      if (state == 1)
        pick(NSnap::AnyKind, -1);
      else
        pick(PathKinds, first_);
      return NAns::Handled;
    case NEv::LeftUp: {
      if (state == 1) {
        const int a = pick(NSnap::AnyKind, -1);
        if (a < 0) return NAns::Handled;
        first_ = a;
        // The first click is stored, because the side it lies on is the side that is kept.
        mouseWorld(clickX_, clickY_);
        state = 2;
        showHelp(help2);
        return NAns::Handled;
      }
      const int b = pick(PathKinds, first_);
      if (b < 0 || first_ < 0) return NAns::Handled;
      float mx, my, x, y, ox, oy;
      mouseWorld(mx, my);
      // The mouse position chooses which intersection is used when there are two.
      if (!crossing(g, g.el(first_), g.el(b), mx, my, x, y, ox, oy)) {
        refuse(MsgNoIntersection);
        return NAns::Handled;
      }
      highlightNone();
      const auto rev = g.revision();
      trimAt(g, &win_.dc(), first_, clickX_, clickY_, x, y, ox, oy);
      // For a corner trim, the second element is trimmed too, keeping the side of the second
      // click.
      if (corner) trimAt(g, &win_.dc(), b, mx, my, x, y, ox, oy);
      const bool changed = closeStep(rev, MsgNoIntersection);
      flush();
      first_ = -1;
      state = 1;
      showHelp(help1);
      // closeStep already refused, but showHelp has since rewritten the hint line, so the refusal
      // is shown again.
      if (!changed) refuse(MsgNoIntersection);
      // Highlights the element now under the mouse for the next pick.
      Action(NEv::MouseMove);
      return NAns::Handled;
    }
    case NEv::RightUp:
      if (state == 1) return cancel(NAns::Back);
      highlightNone();
      first_ = -1;
      state = 1;
      showHelp(help1);
      return NAns::Handled;
    case NEv::Erase: highlightNone(); return NAns::Handled;
    default: return NAns::Handled;
  }
}

// ---- fillet (209)

bool NEdit::filletCentre(float& cx, float& cy, bool& side1, bool& side2) {
  NGraphic& g = win_.store();
  if (first_ < 0 || second_ < 0) return false;
  const NElement& e1 = g.el(first_);
  const NElement& e2 = g.el(second_);
  float mx, my;
  mouseWorld(mx, my);
  NMath m(&g);
  NElement o[2][2] = {{NElement(&g), NElement(&g)}, {NElement(&g), NElement(&g)}};
  m.setEl1(e1);
  // Each element is offset by the radius to both sides. The candidate centres are the
  // intersections of an offset of the first with an offset of the second: up to four pairs with
  // two points each.
  if (!m.offset(o[0][0], o[0][1], filletRadius)) return false;
  m.setEl1(e2);
  if (!m.offset(o[1][0], o[1][1], filletRadius)) return false;
  float best = Far;
  cx = cy = Far;
  for (const NElement& c1 : o[0])
    for (const NElement& c2 : o[1]) {
      // A typeCode of -1 marks an offset that was not produced.
      if (c1.typeCode() == -1 || c2.typeCode() == -1) continue;
      m.setEl1(c1);
      m.setEl2(c2);
      m.intersect(false);
      const bool found[2] = {m.found1, m.found2};
      const float px[2] = {m.ix1, m.ix2}, py[2] = {m.iy1, m.iy2};
      for (int k = 0; k < 2; ++k) {
        if (!found[k] || px[k] == Far) continue;
        const float d = NMath::distance(px[k], py[k], mx, my);
        // The candidate nearest the mouse wins. Example: two lines along the axes meeting at the
        // origin, radius 10. The offsets give centres (±10,±10), and a mouse at (3,8) selects
        // (10,10).
        if (d < best) best = d, cx = px[k], cy = py[k];
      }
    }
  if (cx == Far) return false;
  m.setEl1(e1);
  m.setEl2(e2);
  float meetX, meetY;
  side1 = side2 = false;
  // The meeting point of the original elements decides which part each one keeps: the side of the
  // first click for the first element, and the current mouse for the second. When there is no
  // meeting point, both sides stay false.
  if (m.meetPoint(meetX, meetY, mx, my)) {
    side1 = e1.runsForward(clickX_, clickY_, meetX, meetY);
    side2 = e2.runsForward(mx, my, meetX, meetY);
  }
  return true;
}

// States: 1 picks the first element, 2 the second, 3 waits for a centre with no preview, and 4 has
// the preview circle shown at shownCx_ and shownCy_.
char NEdit::fillet(int event) {
  NGraphic& g = win_.store();
  NToolHost& host = win_.host();
  auto readRadius = [&] {
    const double r = host.topBarNumber(2, filletRadius);
    // A field reading of NMath::Far, zero, a negative value or NaN falls back to 10.
    const float radius = r == NMath::Far || !(r > 0) ? 10.0f : static_cast<float>(r);
    // Resetting the shown centre forces a redraw, even if a new radius leaves the centre where it
    // was.
    if (radius != filletRadius) shownCx_ = shownCy_ = NothingDrawn;
    filletRadius = radius;
    // The preview and the fillet trim when option 0 is checked or option 1 is not.
    filletTrims = host.topBarOption(0) || !host.topBarOption(1);
  };
  switch (event) {
    case NEv::Select:
      enter();
      shownCx_ = shownCy_ = NothingDrawn;
      host.showTopBarMode(FilletMode);
      host.setTopBarNumber(2, filletRadius);
      host.checkTopBarOption(filletTrims ? 0 : 1);
      host.enableTopBar(false);
      return NAns::Handled;
    case NEv::Reselect:
      // The circle is assumed gone after Reselect, so it is forgotten without painting, and state
      // 4 drops back to 3.
      circleShown_ = false;
      if (state == 4) state = 3;
      showHelp(state == 1 ? 151 : state == 2 ? 152 : 154);
      Action(NEv::MouseMove);
      return NAns::Handled;
    case NEv::MouseMove: {
      if (state == 1) {
        pick(NSnap::AnyKind, -1);
        return NAns::Handled;
      }
      if (state == 2) {
        pick(PathKinds, first_);
        return NAns::Handled;
      }
      readRadius();
      float cx, cy;
      bool s1, s2;
      if (!filletCentre(cx, cy, s1, s2)) {
        eraseCircle();
        state = 3;
        return NAns::Handled;
      }
      // An unchanged centre with the circle shown costs no redraw.
      if (state == 4 && cx == shownCx_ && cy == shownCy_) return NAns::Handled;
      circlePreview(cx, cy, filletRadius);
      shownCx_ = cx, shownCy_ = cy;
      state = 4;
      return NAns::Handled;
    }
    case NEv::LeftUp: {
      if (state == 1) {
        const int a = pick(NSnap::AnyKind, -1);
        if (a < 0) return NAns::Handled;
        first_ = a;
        mouseWorld(clickX_, clickY_);
        state = 2;
        showHelp(152);
        return NAns::Handled;
      }
      if (state == 2) {
        const int b = pick(PathKinds, first_);
        if (b < 0) return NAns::Handled;
        second_ = b;
        highlightNone();
        state = 3;
        showHelp(154);
        shownCx_ = shownCy_ = NothingDrawn;
        Action(NEv::MouseMove);
        return NAns::Handled;
      }
      // The fields are read again at the click, so a radius typed without moving the mouse is
      // still used.
      readRadius();
      float cx, cy;
      bool s1, s2;
      eraseCircle();
      if (!filletCentre(cx, cy, s1, s2)) {
        refuse(MsgNoFillet);
        return NAns::Handled;
      }
      snapper->EraseMarker(&win_.dc());
      const auto rev = g.revision();
      g.filletElements(&win_.dc(), filletRadius, first_, second_, s1, s2, cx, cy, filletTrims);
      const bool changed = closeStep(rev, MsgNoFillet);
      flush();
      first_ = second_ = -1;
      state = 1;
      showHelp(151);
      if (!changed) refuse(MsgNoFillet);
      Action(NEv::MouseMove);
      return NAns::Handled;
    }
    case NEv::RightUp:
      if (state == 1) {
        // The fields are read before leaving, so a value typed in the top bar is kept for next
        // time.
        readRadius();
        return cancel(NAns::Back);
      }
      if (state == 2) {
        highlightNone();
        first_ = -1;
        state = 1;
        showHelp(151);
        return NAns::Handled;
      }
      // From state 3 or 4, only the second element is dropped.
      eraseCircle();
      second_ = -1;
      state = 2;
      showHelp(152);
      return NAns::Handled;
    case NEv::Erase:
      eraseCircle();
      highlightNone();
      if (state == 4) state = 3;
      return NAns::Handled;
    default: return NAns::Handled;
  }
}

// ---- chamfer (210)

char NEdit::chamfer(int event) {
  NGraphic& g = win_.store();
  NToolHost& host = win_.host();
  auto readFields = [&] {
    auto value = [&](int i, float current) {
      const double v = host.topBarNumber(i, current);
      // Only NMath::Far falls back to 10. Zero or negative values are kept and refused at the
      // click.
      return v == NMath::Far ? 10.0f : static_cast<float>(v);
    };
    chamferFirst = value(2, chamferFirst);
    chamferSecond = value(3, chamferSecond);
    chamferTrims = host.topBarOption(0) || !host.topBarOption(1);
  };
  switch (event) {
    case NEv::Select:
      enter();
      host.showTopBarMode(ChamferMode);
      host.setTopBarNumber(2, chamferFirst);
      host.setTopBarNumber(3, chamferSecond);
      host.checkTopBarOption(chamferTrims ? 0 : 1);
      host.enableTopBar(false);
      return NAns::Handled;
    case NEv::Reselect:
      showHelp(state == 1 ? 151 : 152);
      Action(NEv::MouseMove);
      return NAns::Handled;
    case NEv::MouseMove:
      // Only lines and arcs can be chamfered. In state 2 the first element cannot be picked again.
      pick(LINE | ARC, state == 2 ? first_ : -1);
      return NAns::Handled;
    case NEv::LeftUp: {
      const int picked = pick(LINE | ARC, state == 2 ? first_ : -1);
      if (picked < 0) return NAns::Handled;
      if (state == 1) {
        first_ = picked;
        mouseWorld(clickX_, clickY_);
        state = 2;
        showHelp(152);
        return NAns::Handled;
      }
      readFields();
      float p2x, p2y, meetX, meetY;
      mouseWorld(p2x, p2y);
      const NElement& e1 = g.el(first_);
      const NElement& e2 = g.el(picked);
      NMath m(&g);
      m.setEl1(e1);
      m.setEl2(e2);
      // Parallel lines have no corner.
      if (!m.meetPoint(meetX, meetY, clickX_, clickY_) || !(chamferFirst > 0) ||
          !(chamferSecond > 0)) {
        refuse(MsgNoChamfer);
        return NAns::Handled;
      }
      // As in fillet, each element keeps the side of its own click relative to the corner.
      const bool s1 = e1.runsForward(clickX_, clickY_, meetX, meetY);
      const bool s2 = e2.runsForward(p2x, p2y, meetX, meetY);
      highlightNone();
      snapper->EraseMarker(&win_.dc());
      const auto rev = g.revision();
      g.chamferElements(&win_.dc(), chamferFirst, chamferSecond, first_, picked, s1, s2, meetX,
                        meetY, chamferTrims);
      const bool changed = closeStep(rev, MsgNoChamfer);
      flush();
      first_ = -1;
      state = 1;
      showHelp(151);
      if (!changed) refuse(MsgNoChamfer);
      Action(NEv::MouseMove);
      return NAns::Handled;
    }
    case NEv::RightUp:
      if (state == 1) {
        readFields();
        return cancel(NAns::Back);
      }
      highlightNone();
      first_ = -1;
      state = 1;
      showHelp(151);
      return NAns::Handled;
    case NEv::Erase: highlightNone(); return NAns::Handled;
    default: return NAns::Handled;
  }
}

// ---- split at a point (213)

char NEdit::split(int event) {
  NGraphic& g = win_.store();
  switch (event) {
    case NEv::Select: enter(); return NAns::Handled;
    case NEv::Reselect:
      showHelp(state == 2 ? 192 : 191);
      win_.host().enableTopBar(false);
      Action(NEv::MouseMove);
      return NAns::Handled;
    case NEv::MouseMove:
      if (state == 1) {
        // In state 1 an element is picked; in state 2 the split point is snapped on that element
        // only.
        pick(LINE | ARC | CIRCLE, -1);
        return NAns::Handled;
      }
      snap(false, first_);
      status(sx(), sy());
      return NAns::Handled;
    case NEv::LeftUp: {
      if (state == 1) {
        const int a = pick(LINE | ARC | CIRCLE, -1);
        if (a < 0) return NAns::Handled;
        first_ = a;
        state = 2;
        showHelp(192);
        return NAns::Handled;
      }
      if (!snap(true, first_)) return NAns::Handled;
      float x = sx(), y = sy();
      const NElement& e = g.el(first_);
      NMath m(&g);
      m.setEl1(e);
      m.setB(x, y);
      // The point must lie on the element within 0.001.
      if (!m.onEl1(0.001f)) {
        // A point beside the element (the free snap) is taken to the element when it lies within
        // the snap range of it.
        float fx, fy;
        e.footPoint(fx, fy, x, y);
        m.setB(fx, fy);
        // The range is 10 pixels in world units. At zoom 2 it is 5 units, and the floor keeps a
        // zoom of zero from dividing by zero.
        const float range = 10.0f / std::max(g.zoom, 1e-6f);
        // A foot point at Far means there is none. The point moves to the foot only when the foot
        // is in range and on the element.
        if (fx != Far && NMath::distance(fx, fy, x, y) < range && m.onEl1(0.001f)) x = fx, y = fy;
      }
      highlightNone();
      snapper->EraseMarker(&win_.dc());
      const auto rev = g.revision();
      // A split at an end changes nothing, and closeStep then refuses with MsgSplitPoint.
      g.splitElement(&win_.dc(), first_, x, y);
      const bool changed = closeStep(rev, MsgSplitPoint);
      flush();
      first_ = -1;
      state = 1;
      showHelp(191);
      if (!changed) refuse(MsgSplitPoint);
      Action(NEv::MouseMove);
      return NAns::Handled;
    }
    case NEv::RightUp:
      if (state == 1) return cancel(NAns::Back);
      highlightNone();
      first_ = -1;
      state = 1;
      showHelp(191);
      return NAns::Handled;
    case NEv::Erase: highlightNone(); return NAns::Handled;
    default: return NAns::Handled;
  }
}
