/*
 * Runs three measuring tools on one event handler: the distance and direction between two snapped
 * points, the distance from a picked element to a point, and the angle between two picked lines.
 * Each tool is a three-state machine: nothing taken, first item taken with no preview on screen,
 * and preview shown. Erase drops state 3 to 2, and a right click steps back or leaves the tool.
 * Results go to the host's main text and are remembered, so a mouse move that measures nothing
 * shows them again. Left clicks in the distance tool, and those after the first pick in the other
 * two tools, move the relative zero to the snapper's point.
 */
#include "draw/nmeasure.h"

#include <cstdio>

#include "draw/ncatch.h"
#include "draw/ndrawwin.h"
#include "store/ngraphic.h"
#include "store/nmath.h"

namespace {
constexpr int ToolCursor = 24001;
constexpr int RightClickHelp = 31;
constexpr int SnapLevelOfColumn = 11;
// Help lines: first point, second point, element, point to measure to.
constexpr int HelpFirstPoint = 290, HelpSecondPoint = 291, HelpElement = 295, HelpToPoint = 296;

// The tool name line of each tool.
int nameHelp(int id) {
  switch (id) {
    case NMeasure::Distance: return 292;
    case NMeasure::ElementPoint: return 293;
    case NMeasure::Angle: return 294;
    default: return -1;
  }
}

// The point of the element nearest to (px, py) in the measuring sense: the foot of the
// perpendicular on the infinite line, the point of the full circle towards (px, py), a point
// itself.
void footOn(const NElement& e, float px, float py, float& x, float& y) { e.footPoint(x, y, px, py); }
}  // namespace

NMeasure::NMeasure(NDrawWin& win) : NActionBase(win, 250, 270) {}

char NMeasure::Action(int event) {
  // A tool id outside Distance..Angle gives None and leaves the event untouched.
  if (toolId < Distance || toolId > Angle) return NAns::None;
  if (event == NEv::Select) lastText_.clear();
  // Cleared on every event, so the check below sees only what this event wrote.
  wrote_ = false;
  char answer = NAns::Handled;
  switch (toolId) {
    case Distance: answer = distanceTool(event); break;
    case ElementPoint: answer = elementTool(event); break;
    default: answer = angleTool(event); break;
  }
  // A move that measured nothing shows the last values again (parallel lines, the mouse away
  // from every line), rather than the window's cursor position.
  if (event == NEv::MouseMove && !wrote_ && !lastText_.empty() && toolId != 0)
    win_.host().setMainText(lastText_);
  // A tool left by cancel keeps no values for its next start.
  if (toolId == 0) lastText_.clear();
  return answer;
}

void NMeasure::writeStatus(const std::string& text) {
  lastText_ = text;
  wrote_ = true;
  win_.host().setMainText(text);
}

// Besides the base previews, the arc preview is marked as gone without being erased.
void NMeasure::forgetPreviews() {
  NActionBase::forgetPreviews();
  arcShown_ = false;
  shown_.clear();
}

// ---- shared steps

void NMeasure::enter() {
  // Every start begins in state 1, with no rubber line recorded and empty arc records.
  state = 1;
  win_.setToolCursor(ToolCursor);
  prevStartX = prevStartY = prevEndX = prevEndY = NothingDrawn;
  snapper->Reset();
  preview_.clear();
  shown_.clear();
  arcShown_ = false;
  showHelp(toolId == Distance ? HelpFirstPoint : HelpElement);
  NToolHost& host = win_.host();
  host.showTopBarMode(0);
  host.enableTopBar(false);
  // The element and angle tools start by picking, with the column's buttons disabled; cancel
  // enables them again for those two tools only.
  if (toolId != Distance) host.columnDisableButtons();
}

void NMeasure::showHelp(int help1) {
  win_.host().setHelp(help1, RightClickHelp, nameHelp(toolId));
  snapper->ShowModeHelp();
}

char NMeasure::cancel() {
  // Erase runs first, so the rubber line or arc is removed while the tool still knows its state.
  Action(NEv::Erase);
  prevEndX = prevEndY = NothingDrawn;
  win_.setToolCursor(-1);
  snapper->CancelSnap(&win_.dc());
  flush();
  NToolHost& host = win_.host();
  host.clearStatus();
  // The id is saved because toolId is cleared before the column buttons are restored.
  const int id = toolId;
  toolId = 0;
  state = 0;
  host.enableTopBar(true);
  host.showTopBarMode(0);
  host.columnResetPressed();
  if (id != Distance) host.columnEnableButtons();
  return NAns::Back;
}

bool NMeasure::snap(bool click) {
  const bool produced = snapper->Snap(&win_.dc(), win_.mouseX, win_.mouseY, click);
  flush();
  // A point at NMath::Far counts as no point, and curX_ and curY_ then keep their last values.
  if (!produced || snapper->snapX == NMath::Far || snapper->snapY == NMath::Far) return false;
  curX_ = snapper->snapX;
  curY_ = snapper->snapY;
  return true;
}

int NMeasure::pick(int kindMask, int skip) {
  const bool found = snapper->PickElement(&win_.dc(), win_.mouseX, win_.mouseY, true, kindMask,
                                          skip < 0 ? NSnap::NoSkip : skip);
  flush();
  return found ? snapper->pickedIndex : -1;
}

void NMeasure::statusPoint(float x, float y, bool withLine) {
  const NGraphic& g = win_.store();
  // In relative input, coordinates count from the relative zero: with the zero at (10, 10), the
  // point (15, 12) shows X:5 Y:2.
  shownX = win_.absoluteInput ? x : x - g.relZeroX;
  shownY = win_.absoluteInput ? y : y - g.relZeroY;
  char buf[200];
  // The two-line form adds the angle and distance members, which the caller sets beforehand.
  if (withLine)
    std::snprintf(buf, sizeof buf, "X:%.6f Y:%.6f\r\nA:%.6f D:%.6f", static_cast<double>(shownX),
                  static_cast<double>(shownY), static_cast<double>(angle),
                  static_cast<double>(distance));
  else
    std::snprintf(buf, sizeof buf, "X:%.6f Y:%.6f", static_cast<double>(shownX),
                  static_cast<double>(shownY));
  writeStatus(buf);
}

void NMeasure::statusAngle(float a) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "A:%.6f", static_cast<double>(a));
  writeStatus(buf);
}

void NMeasure::moveZero() {
  NGraphic& g = win_.store();
  const float x = snapper->snapX, y = snapper->snapY;
  if (x == NMath::Far || y == NMath::Far) return;  // no point: the zero point stays
  // The marker is drawn at its old place before the change and at the new place after it.
  g.drawRelZeroMarker(&win_.dc());
  g.relZeroX = x;
  g.relZeroY = y;
  g.drawRelZeroMarker(&win_.dc());
  flush();
}

void NMeasure::eraseArc() {
  if (!arcShown_) return;
  // The arc is painted again from the same record to remove it, and the raster op goes back to
  // copy.
  win_.store().paintRecordXor(&win_.dc(), shown_);
  win_.dc().setRop(NRop::Copy);
  arcShown_ = false;
  shown_.clear();
  flush();
}

void NMeasure::flush() { win_.flush(); }

void NMeasure::reselectCommon() {
  win_.setToolCursor(ToolCursor);
  prevStartX = prevStartY = prevEndX = prevEndY = NothingDrawn;
  arcShown_ = false;
  shown_.clear();
}

// ---- distance and direction between two points (250)
// States: 1 no first point, 2 first point set (no rubber line on screen), 3 rubber line shown.

char NMeasure::distanceTool(int event) {
  switch (event) {
    case NEv::Select:
      enter();
      return NAns::Handled;
    case NEv::Reselect:
      reselectCommon();
      if (state >= 2) {
        state = 2;
        showHelp(HelpSecondPoint);
        snapper->constraint = 1;
      } else {
        state = 1;
        showHelp(HelpFirstPoint);
      }
      // The synthetic move redraws the status, and the rubber line if there is one, at the mouse.
      Action(NEv::MouseMove);
      win_.host().enableTopBar(false);
      return NAns::Handled;
    case NEv::MouseMove: {
      const bool got = snap(false);
      if (state == 1) {
        if (got) statusPoint(curX_, curY_, false);
        return NAns::Handled;
      }
      if (!got) return NAns::Handled;
      measureToCursor();
      // When the end is unchanged nothing is redrawn, so the line on screen stays.
      if (state == 3 && curX_ == prevEndX && curY_ == prevEndY) return NAns::Handled;
      rubberLine(firstPx, firstPy, curX_, curY_);
      state = 3;
      return NAns::Handled;
    }
    case NEv::LeftUp: {
      // The first point also becomes the snapper's reference, with the constraint on, for the
      // second point.
      if (state == 1) {
        if (snap(true)) {
          firstPx = curX_;
          firstPy = curY_;
          state = 2;
          showHelp(HelpSecondPoint);
          win_.host().clearInput();
          snapper->refX = curX_;
          snapper->refY = curY_;
          snapper->constraint = 1;
        }
        moveZero();
        return NAns::Handled;
      }
      // The rubber line goes before the click is snapped; if no point results, state 3 falls back
      // to 2 so the next move draws the line again.
      eraseRubber();
      if (snap(true)) {
        // The values of the point taken (typed coordinates give no move before it).
        measureToCursor();
        secondPx = curX_;
        secondPy = curY_;
        win_.host().clearInput();
        // The measurement stays in the status line, and the next first point snaps with the second
        // point as reference while the constraint is still on.
        state = 1;
        showHelp(HelpFirstPoint);
        snapper->refX = curX_;
        snapper->refY = curY_;
      } else if (state == 3) {
        state = 2;
      }
      moveZero();
      return NAns::Handled;
    }
    case NEv::RightUp:
      if (state == 1) return cancel();
      eraseRubber();
      state = 1;
      showHelp(HelpFirstPoint);
      snapper->constraint = 0;
      return NAns::Handled;
    case NEv::Erase:
      if (state == 3) {
        eraseRubber();
        state = 2;
      }
      return NAns::Handled;
    default: return NAns::Handled;
  }
}

// The distance and direction from the first point to the cursor's point, in the status line.
void NMeasure::measureToCursor() {
  // Example: first point (0, 0) and cursor (3, 4) give a distance of 5.
  angle = NMath::direction(firstPx, firstPy, curX_, curY_);
  distance = NMath::distance(firstPx, firstPy, curX_, curY_);
  statusPoint(curX_, curY_, true);
}

// ---- distance from an element to a point (251)
// States: 1 no element, 2 element picked (no rubber line on screen), 3 rubber line shown.

char NMeasure::elementTool(int event) {
  NGraphic& g = win_.store();
  NToolHost& host = win_.host();
  // Runs when an element measurement ends: the snap marker goes, and the column level pushed at
  // the pick is popped with its buttons disabled again.
  auto endMeasurement = [&] {
    snapper->EraseMarker(&win_.dc());
    flush();
    host.columnBack();
    host.columnDisableButtons();
  };
  switch (event) {
    case NEv::Select:
      enter();
      return NAns::Handled;
    case NEv::Reselect:
      reselectCommon();
      if (state >= 2) {
        state = 2;
        showHelp(HelpToPoint);
        snapper->constraint = 1;
      } else {
        state = 1;
        showHelp(HelpElement);
        host.columnDisableButtons();
      }
      Action(NEv::MouseMove);
      host.enableTopBar(false);
      return NAns::Handled;
    case NEv::MouseMove: {
      if (state == 1) {
        // In state 1 a move only highlights the element under the mouse.
        pick(MeasurableKinds, -1);
        return NAns::Handled;
      }
      // An index outside the store, or no snapped point, leaves the screen as it is.
      if (measured < 0 || measured >= g.elCount || !snap(false)) return NAns::Handled;
      // The rubber line's start is the element's point nearest the cursor, so it moves too; a
      // redraw is skipped only when both ends are unchanged.
      footOn(g.el(measured), curX_, curY_, firstPx, firstPy);
      measureToCursor();
      if (state == 3 && curX_ == prevEndX && curY_ == prevEndY && firstPx == prevStartX &&
          firstPy == prevStartY)
        return NAns::Handled;
      rubberLine(firstPx, firstPy, curX_, curY_);
      state = 3;
      return NAns::Handled;
    }
    case NEv::LeftUp: {
      if (state == 1) {
        const int found = pick(MeasurableKinds, -1);
        if (found < 0) return NAns::Handled;
        measured = found;
        state = 2;
        showHelp(HelpToPoint);
        host.clearInput();
        // The constraint's reference is the snapper's current point, because pick does not update
        // curX_.
        snapper->refX = snapper->snapX;
        snapper->refY = snapper->snapY;
        snapper->constraint = 1;
        // A column level with the snap modes is pushed for the point step; endMeasurement pops it.
        host.columnPushLevel();
        host.columnShowLevel(SnapLevelOfColumn);
        host.columnEnableButtons();
        return NAns::Handled;
      }
      eraseRubber();
      // The second click measures again at the clicked point, so typed coordinates still give a
      // result without any move before them.
      if (snap(true) && measured >= 0 && measured < g.elCount) {
        footOn(g.el(measured), curX_, curY_, firstPx, firstPy);
        measureToCursor();
        host.clearInput();
        state = 1;
        showHelp(HelpElement);
        snapper->refX = curX_;
        snapper->refY = curY_;
        endMeasurement();
      } else if (state == 3) {
        state = 2;
      }
      moveZero();
      return NAns::Handled;
    }
    case NEv::RightUp:
      if (state == 1) return cancel();
      eraseRubber();
      state = 1;
      showHelp(HelpElement);
      g.drawRelZeroMarker(&win_.dc());
      snapper->constraint = 0;
      // The column leaves the snap modes it showed for the point, so that the next element
      // pick does not stack another level.
      endMeasurement();
      g.drawRelZeroMarker(&win_.dc());
      flush();
      return NAns::Handled;
    case NEv::Erase:
      if (state == 3) {
        eraseRubber();
        state = 2;
      }
      return NAns::Handled;
    default: return NAns::Handled;
  }
}

// ---- angle between two lines (252)
// States: 1 no first line, 2 first line picked (no arc on screen), 3 preview arc shown.

char NMeasure::angleTool(int event) {
  NGraphic& g = win_.store();
  NToolHost& host = win_.host();
  switch (event) {
    case NEv::Select:
      enter();
      return NAns::Handled;
    case NEv::Reselect:
      reselectCommon();
      if (state >= 2) {
        state = 2;
        snapper->constraint = 1;
      } else {
        state = 1;
        host.columnDisableButtons();
      }
      showHelp(HelpElement);
      Action(NEv::MouseMove);
      host.enableTopBar(false);
      return NAns::Handled;
    case NEv::MouseMove: {
      if (state == 1) {
        // In state 1 a move only highlights the line under the mouse.
        pick(LINE, -1);
        return NAns::Handled;
      }
      if (firstLine < 0 || firstLine >= g.elCount) return NAns::Handled;
      const int found = pick(LINE, firstLine);
      preview_.clear();
      if (found < 0) return NAns::Handled;  // the screen stays as it is
      secondLine = found;
      if (snap(true)) {
        const NElement& first = g.el(firstLine);
        const NElement& second = g.el(secondLine);
        // Here firstPx and firstPy hold the point of the second line nearest the cursor, where the
        // arc ends.
        footOn(second, curX_, curY_, firstPx, firstPy);
        float sx = 0, sy = 0;
        // Parallel lines have no intersection: preview_ stays cleared, the old arc is erased below
        // and nothing new is drawn, so Action shows the last values again.
        if (NMath::crossLines(first, second, sx, sy)) {
          // From the intersection towards the first line's far end.
          const bool startAtS = NMath::equalTol(first.x1, sx, 0.01f) &&
                                NMath::equalTol(first.y1, sy, 0.01f);
          const float a1 = startAtS ? NMath::direction(sx, sy, first.x2, first.y2)
                                    : NMath::direction(sx, sy, first.x1, first.y1);
          const float a2 = NMath::direction(sx, sy, firstPx, firstPy);
          // The radius reaches that nearest point, so the arc passes through the point of the
          // second line closest to the cursor.
          const float r = NMath::distance(sx, sy, firstPx, firstPy);
          preview_.clear();
          preview_.flags = VISIBLE | ARC;
          preview_.cx = sx;
          preview_.cy = sy;
          preview_.cr = r;
          preview_.a1 = a1;
          preview_.a2 = a2;
          preview_.updateArcPoints();
          angle = NMath::sweep(a1, a2);
          statusAngle(angle);
        }
      }
      // The old arc is always erased before a new one is drawn, so at most one arc is on screen.
      eraseArc();
      if (preview_.flags & VISIBLE) {
        shown_ = preview_;
        g.paintRecordXor(&win_.dc(), shown_);
        win_.dc().setRop(NRop::Copy);
        arcShown_ = true;
        flush();
      }
      prevEndX = curX_;
      prevEndY = curY_;
      // State 3 is set even when no arc was drawn; eraseArc then finds arcShown_ false and does
      // nothing.
      state = 3;
      return NAns::Handled;
    }
    case NEv::LeftUp: {
      if (state == 1) {
        const int found = pick(LINE, -1);
        if (found < 0) return NAns::Handled;
        firstLine = found;
        state = 2;
        showHelp(HelpElement);
        host.clearInput();
        return NAns::Handled;
      }
      // Before a second line has been hovered, a click does nothing.
      if (state == 2) return NAns::Handled;
      eraseArc();
      // With a snapped point, the value shown stays as the result and the tool goes back to the
      // first line; otherwise it waits at state 2 for the next move.
      if (snap(true)) {
        host.clearInput();
        state = 1;
        snapper->refX = curX_;
        snapper->refY = curY_;
        snapper->EraseMarker(&win_.dc());
        flush();
        host.columnDisableButtons();
      } else {
        state = 2;
      }
      moveZero();
      return NAns::Handled;
    }
    case NEv::RightUp:
      if (state == 1) return cancel();
      eraseArc();
      state = 1;
      showHelp(HelpElement);
      g.drawRelZeroMarker(&win_.dc());
      snapper->EraseMarker(&win_.dc());
      g.drawRelZeroMarker(&win_.dc());
      flush();
      snapper->constraint = 0;
      // The column buttons end disabled, as they are when the tool starts.
      host.columnDisableButtons();
      return NAns::Handled;
    case NEv::Erase:
      if (state == 3) {
        eraseArc();
        state = 2;
      }
      return NAns::Handled;
    default: return NAns::Handled;
  }
}
