// The arc by centre, radius and angles, and the arc through three points.
#include <cstdio>

#include "draw/ndraw.h"
#include "draw/ndrawwin.h"
#include "store/ngraphic.h"
#include "store/nmath.h"

namespace {
constexpr int DirectionMode = 1;
constexpr int CounterClockwiseBox = 0, ClockwiseBox = 1;
constexpr float PreviewSweep = 45.0f;

std::string angleText(float a) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "A:%.3f", static_cast<double>(a));
  return buf;
}
}  // namespace

// States (odd ones have the preview on screen): 1 centre, 2/3 radius, 4/5 start angle, 6/7 end
// angle.
char NDraw::arc(int event) {
  NToolHost& host = win_.host();
  auto setArcPreview = [this](float a1v, float a2v) {
    preview_.clear();
    preview_.setArc(startX_, startY_, distance, a1v, a2v, !counterClockwise, 0);
  };
  // Maps the state to its help line: 1→70, 2/3→72, 4/5→73, 6/7→74.
  auto helpOf = [](int s) { return s <= 1 ? 70 : s <= 3 ? 72 : s <= 5 ? 73 : 74; };
  switch (event) {
    case NEv::Select:
      enter();
      host.showTopBarMode(DirectionMode);
      host.checkTopBarOption(counterClockwise ? CounterClockwiseBox : ClockwiseBox);
      return NAns::Handled;
    case NEv::Reselect:
      // After a reselect the old preview is no longer counted as shown, so an odd state drops to
      // its even one, for example 5→4. The MouseMove below then draws the preview again.
      if (state > 1 && state % 2 == 1) state -= 1;
      if (state < 1) state = 1;
      showHelp(helpOf(state));
      previewOn_ = false;
      shown_.clear();
      host.enableTopBar(false);
      Action(NEv::MouseMove);
      return NAns::Handled;
    case NEv::MouseMove: {
      // The direction boxes of the top bar.
      bool ccw = counterClockwise;
      // A checked top-bar box overrides the stored direction; with neither box checked, the stored
      // direction stays.
      if (host.topBarOption(CounterClockwiseBox))
        ccw = true;
      else if (host.topBarOption(ClockwiseBox))
        ccw = false;
      if (ccw != counterClockwise) {
        counterClockwise = ccw;
        // In the angle states the preview's REVERSED flag is toggled to follow the new direction.
        if (state >= 4) preview_.flags ^= REVERSED;
      }
      const bool got = snap(false);
      if (state == 1 || !got) {
        status(sx(), sy());
        return NAns::Handled;
      }
      const float a = NMath::direction(startX_, startY_, sx(), sy());
      // States 2 and 3 show a full circle through the mouse point.
      if (state <= 3) {
        const float r = NMath::distance(startX_, startY_, sx(), sy());
        preview_.clear();
        preview_.setCircle(startX_, startY_, r, 0.0f, 360.0f, false, 0);
        statusRadius(sx(), sy(), r);
      } else if (state <= 5) {
        angle = a;
        // While the start angle is chosen, the arc sweeps 45 degrees in the chosen direction. For
        // example, a at 350 counter-clockwise ends at normAngle(395).
        setArcPreview(a, NMath::normAngle(ccw ? a + PreviewSweep : a - PreviewSweep));
        status(sx(), sy(), angleText(a).c_str());
      } else {
        setArcPreview(angle, a);
        status(sx(), sy(), angleText(a).c_str());
      }
      showPreview();
      // An even state becomes odd once its preview is on screen.
      if (previewOn_ && state % 2 == 0) state += 1;
      return NAns::Handled;
    }
    case NEv::LeftUp: {
      if (state == 1) {
        // Like every tool, the centre must be a point (the marker of "no point" is none).
        if (!snap(true)) return NAns::Handled;
        startX_ = sx();
        startY_ = sy();
        distance = 0.0f;
        preview_.clear();
        state = 2;
        showHelp(72);
        // The zero point and the snapper's reference point both move to the centre.
        moveZero(startX_, startY_);
        host.clearInput();
        snapper->refX = startX_;
        snapper->refY = startY_;
        return NAns::Handled;
      }
      // Only the final click, the end angle, is snapped as a click.
      if (!snap(state >= 6)) return NAns::Handled;
      const float a = NMath::direction(startX_, startY_, sx(), sy());
      if (state <= 3) {
        const float r = NMath::distance(startX_, startY_, sx(), sy());
        // The negated test also refuses a NaN radius.
        if (!(r >= MinRadius)) {
          refuse(MsgRadiusTooSmall);
          return NAns::Handled;
        }
        distance = r;
        erasePreview();
        state = 4;
        showHelp(73);
        Action(NEv::MouseMove);
        host.clearInput();
        // The constraint is set for the angle steps and cleared again when the arc is finished or
        // the tool steps back to the radius.
        snapper->constraint = 1;
        return NAns::Handled;
      }
      if (state <= 5) {
        angle = a;
        erasePreview();
        state = 6;
        // No MouseMove is sent here, so the end-angle preview first appears on the next move.
        showHelp(74);
        host.clearInput();
        return NAns::Handled;
      }
      erasePreview();
      NElement e;
      e.setArc(startX_, startY_, distance, angle, a, !counterClockwise, 0);
      if (add(e)) closeStep();
      // The arc tool returns to its first state itself instead of calling finish, because it must
      // also clear the constraint.
      state = 1;
      showHelp(70);
      snapper->constraint = 0;
      host.clearInput();
      return NAns::Handled;
    }
    case NEv::Erase:
      erasePreview();
      if (state > 1 && state % 2 == 1) state -= 1;
      return NAns::Handled;
    case NEv::RightUp:
      erasePreview();
      // In state 1 a right click ends the tool; in later states it steps back one stage.
      if (state <= 1) return cancel(NAns::Back);
      if (state <= 3) {
        state = 1;
        showHelp(70);
      } else if (state <= 5) {
        state = 2;
        showHelp(72);
        snapper->constraint = 0;
        Action(NEv::MouseMove);
      } else {
        state = 4;
        showHelp(73);
        Action(NEv::MouseMove);
      }
      return NAns::Handled;
    default: return NAns::Handled;
  }
}

// States: 1 first point, 2 second point, 3 third point (no preview on screen), 4 preview shown.
char NDraw::arc3(int event) {
  // Coincident points are refused here; arcThrough decides every other case, including three
  // points on one line.
  auto through = [this](float x, float y, NElement& out) {
    // Two equal points make no arc, like three on one line.
    if ((x == startX_ && y == startY_) || (x == p2X_ && y == p2Y_) ||
        (startX_ == p2X_ && startY_ == p2Y_))
      return false;
    NMath m;
    return m.arcThrough(out, startX_, startY_, p2X_, p2Y_, x, y);
  };
  auto helpOf = [](int s) { return s <= 1 ? 75 : s == 2 ? 76 : 77; };
  switch (event) {
    case NEv::Select:
      enter();
      return NAns::Handled;
    case NEv::Reselect:
      // After a reselect the preview is no longer counted as shown, so state 4 drops to 3.
      if (state == 4) state = 3;
      if (state < 1) state = 1;
      showHelp(helpOf(state));
      previewOn_ = false;
      shown_.clear();
      win_.host().enableTopBar(false);
      Action(NEv::MouseMove);
      return NAns::Handled;
    case NEv::MouseMove: {
      const bool got = snap(false);
      if (state < 3 || !got) {
        status(sx(), sy());
        return NAns::Handled;
      }
      NElement out;
      if (through(sx(), sy(), out)) {
        preview_ = out;
        statusRadius(sx(), sy(), out.cr);
      } else {
        preview_.clear();
        status(sx(), sy());
      }
      showPreview();
      // The state is 4 exactly while a preview is on screen.
      state = previewOn_ ? 4 : 3;
      return NAns::Handled;
    }
    case NEv::LeftUp: {
      const bool got = snap(true);
      if (!got) return NAns::Handled;
      const float x = sx(), y = sy();
      // Every accepted click moves the zero point to itself, including the third click, before
      // that click's arc is checked.
      moveZero(x, y);
      win_.host().clearInput();
      if (state == 1) {
        startX_ = x, startY_ = y;
        state = 2;
        showHelp(76);
        return NAns::Handled;
      }
      if (state == 2) {
        p2X_ = x, p2Y_ = y;
        state = 3;
        showHelp(77);
        return NAns::Handled;
      }
      NElement out;
      // When the three points give no arc, the click is ignored and the tool stays in state 3.
      if (!through(x, y, out)) return NAns::Handled;
      if (!(out.cr >= MinRadius)) {
        refuse(MsgRadiusTooSmall);
        return NAns::Handled;
      }
      finish(out, 75);
      return NAns::Handled;
    }
    case NEv::Erase:
      erasePreview();
      if (state == 4) state = 3;
      return NAns::Handled;
    case NEv::RightUp:
      erasePreview();
      if (state <= 1) return cancel(NAns::Back);
      if (state == 2) {
        state = 1;
        showHelp(75);
      } else {
        state = 2;
        showHelp(76);
      }
      return NAns::Handled;
    default: return NAns::Handled;
  }
}
