// Point, polyline and rectangle.
#include <cmath>
#include <cstdio>

#include "draw/ndraw.h"
#include "draw/ndrawwin.h"
#include "store/ngraphic.h"
#include "store/nmath.h"

char NDraw::point(int event) {
  switch (event) {
    // Select falls through, so both Select and Reselect put the tool in state 1 with its help and
    // the top bar disabled.
    case NEv::Select: enter(); [[fallthrough]];
    case NEv::Reselect:
      state = 1;
      showHelp(67);
      win_.host().enableTopBar(false);
      return NAns::Handled;
    case NEv::MouseMove:
      snap(false);
      status(sx(), sy());
      return NAns::Handled;
    case NEv::LeftUp: {
      // A point is added only when the snap succeeds, but moveZero runs on every click with the
      // current snap coordinates.
      const bool got = snap(true);
      if (got) {
        NElement e;
        e.setPoint(sx(), sy(), 0);
        if (add(e)) closeStep();
        win_.host().clearInput();
      }
      moveZero(sx(), sy());
      return NAns::Handled;
    }
    case NEv::RightUp: return cancel(NAns::Back);
    default: return NAns::Handled;
  }
}

namespace {
// "A:%.3f D:%.3f" of the segment from (xa, ya) to (xb, yb).
std::string angleDistance(float xa, float ya, float xb, float yb) {
  // Direction and distance go out with three decimals each.
  char buf[96];
  std::snprintf(buf, sizeof buf, "A:%.3f D:%.3f",
                static_cast<double>(NMath::direction(xa, ya, xb, yb)),
                static_cast<double>(NMath::distance(xa, ya, xb, yb)));
  return buf;
}
}  // namespace

// The polyline and the rectangle share their states: 1 no first point, 2 first point set (no
// rubber figure on screen), 3 rubber figure shown.
char NDraw::polyline(int event) {
  // The rectangle tool runs this same code, told apart by toolId. It differs in help texts,
  // snapper constraint value (2 instead of 1), status text, rubber figure and the element it adds.
  const bool rect = toolId == Rectangle;
  const int helpFirst = rect ? 41 : 30, helpNext = rect ? 43 : 40;
  const int constraintOn = rect ? 2 : 1;
  switch (event) {
    case NEv::Select:
      enter();
      return NAns::Handled;
    case NEv::Reselect:
      // The last rubber coordinates are reset, so the next move draws a new figure instead of
      // trying to erase the old one.
      prevStartX = prevStartY = prevEndX = prevEndY = NothingDrawn;
      // A reselect keeps a chain in progress: from state 2 or 3 it resumes at the stored start
      // point with the snapper reference and constraint set again.
      if (state == 2 || state == 3) {
        state = 2;
        showHelp(helpNext);
        snapper->refX = startX_;
        snapper->refY = startY_;
        snapper->constraint = constraintOn;
      } else {
        state = 1;
        showHelp(helpFirst);
      }
      win_.host().enableTopBar(false);
      Action(NEv::MouseMove);
      return NAns::Handled;
    case NEv::MouseMove: {
      const bool got = snap(false);
      if (state == 1 || !got) {
        status(sx(), sy());
        return NAns::Handled;
      }
      const float x = sx(), y = sy();
      // The rectangle shows its size as offsets from the start point, so a start (1, 2) with the
      // mouse at (4, 6) gives SX:3.000 SY:4.000. With absoluteInput the line shows angle and
      // distance from the origin, otherwise from the start point.
      if (rect) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "SX:%.3f SY:%.3f", static_cast<double>(x - startX_),
                      static_cast<double>(y - startY_));
        status(x, y, buf);
      } else if (win_.absoluteInput) {
        status(x, y, angleDistance(0, 0, x, y).c_str());
      } else {
        status(x, y, angleDistance(startX_, startY_, x, y).c_str());
      }
      // Drawing happens when nothing is on screen (state 2) or the point has moved from
      // prevEndX/prevEndY.
      if (state == 2 || x != prevEndX || y != prevEndY) {
        if (rect)
          rubberRect(startX_, startY_, x, y);
        else
          rubberLine(startX_, startY_, x, y);
        state = 3;
      }
      return NAns::Handled;
    }
    case NEv::LeftUp: {
      if (state == 1) {
        if (snap(true)) {
          startX_ = sx();
          startY_ = sy();
          state = 2;
          showHelp(helpNext);
          win_.host().clearInput();
          snapper->refX = startX_;
          snapper->refY = startY_;
          snapper->constraint = constraintOn;
        }
        moveZero(sx(), sy());
        return NAns::Handled;
      }
      // The rubber figure is erased before the click is handled, and the state stays 2 whatever
      // the outcome.
      eraseRubber();
      state = 2;
      if (!snap(true)) {
        moveZero(sx(), sy());
        return NAns::Handled;
      }
      const float x = sx(), y = sy();
      // A rectangle needs both width and height, a line only needs the end to differ. From (0, 0),
      // a click at (5, 0) is refused for a rectangle but gives a line.
      if (rect ? (x == startX_ || y == startY_) : (x == startX_ && y == startY_)) {
        // A line without length (a rectangle without width or height) is no element.
        refuse(MsgZeroLength);
        return NAns::Handled;
      }
      if (rect) {
        // Five corners in order close the loop: start, (x, startY), (x, y), (startX, y), start.
        // Each pair gives one of the four sides.
        const float xs[5] = {startX_, x, x, startX_, startX_};
        const float ys[5] = {startY_, startY_, y, y, startY_};
        for (int i = 0; i < 4; ++i) {
          NElement e;
          e.setLine(xs[i], ys[i], xs[i + 1], ys[i + 1], 0);
          add(e);
        }
        // closeStep runs once for all four sides, whatever each add returned.
        closeStep();
        state = 1;
        showHelp(helpFirst);
        snapper->constraint = 0;
      } else {
        NElement e;
        e.setLine(startX_, startY_, x, y, 0);
        if (add(e)) closeStep();
        // The polyline continues from the clicked point: the next segment and the snapper
        // reference both start there.
        startX_ = x;
        startY_ = y;
        snapper->refX = x;
        snapper->refY = y;
        showHelp(helpNext);
      }
      win_.host().clearInput();
      moveZero(x, y);
      return NAns::Handled;
    }
    case NEv::Erase:
      eraseRubber();
      if (state == 3) state = 2;
      return NAns::Handled;
    case NEv::RightUp:
      // Outside state 1 the right button ends only the current chain or rectangle and clears the
      // constraint; in state 1 it leaves the tool.
      if (state == 1) return cancel(NAns::Back);
      eraseRubber();
      state = 1;
      showHelp(helpFirst);
      snapper->constraint = 0;
      return NAns::Handled;
    default: return NAns::Handled;
  }
}

char NDraw::rectangle(int event) { return polyline(event); }
