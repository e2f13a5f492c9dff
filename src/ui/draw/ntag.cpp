/*
 * Runs the tagging tools. One-shot commands untag, tag or invert all elements. Click tools toggle
 * one element, a chain or a whole layer. A window tool tags elements lying fully inside a dragged
 * rectangle, and a fence tool tags elements crossed by a two-point line. Action dispatches on
 * toolId to one handler per group, and each handler steps through state (0 idle, 1 waiting for a
 * click or first point, 2 first point taken, 3 rubber shown) on the window's events. Tagging sets
 * or clears TAGGED in the store and repaints just that element. cancel removes every preview,
 * resets cursor, status and bars and sets toolId to 0.
 */
#include "draw/ntag.h"

#include <algorithm>
#include <cstdio>

#include "draw/ndrawwin.h"
#include "store/nchain.h"
#include "store/ngraphic.h"
#include "store/nmath.h"

namespace {
constexpr int ToolCursor = 24001;
constexpr int RightClickHelp = 31;

struct Texts {
  int id, help1, help3;
};
// Help lines of the tools that stay active: the first one (as selected) and the tool's name.
constexpr Texts kTexts[] = {
    {NTag::Toggle, 92, 93},      {NTag::ToggleChain, 95, 96}, {NTag::UntagWindow, 41, 105},
    {NTag::TagWindow, 41, 90},   {NTag::UntagFence, 99, 100}, {NTag::TagFence, 99, 106},
    {NTag::TagLayer, 196, 197},
};
// Gives -1 for any id not in the table.
int help3Of(int id) {
  for (const Texts& t : kTexts)
    if (t.id == id) return t.help3;
  return -1;
}
bool isFence(int id) { return id == NTag::UntagFence || id == NTag::TagFence; }
}  // namespace

NTag::NTag(NDrawWin& win) : NActionBase(win, 150, 170) {}

// All four corners at -1 mean that no rectangle is on screen, which eraseRect checks before
// inverting again.
void NTag::forgetPreviews() {
  NActionBase::forgetPreviews();
  drawnRect[0] = drawnRect[1] = drawnRect[2] = drawnRect[3] = -1;
}

char NTag::Action(int event) {
  // toolId 0 means no tool is active; cancel sets it, and unknown ids do nothing either.
  switch (toolId) {
    case 0: return NAns::None;
    case UntagAll:
    case TagAll:
    case Invert: return oneShot(event);
    case Toggle:
    case ToggleChain:
    case TagLayer: return clickTool(event);
    case UntagWindow:
    case TagWindow: return windowTool(event);
    case UntagFence:
    case TagFence: return fenceTool(event);
    default: return NAns::None;
  }
}

// ---- shared steps

void NTag::enter(int help1) {
  state = 1;
  win_.setToolCursor(ToolCursor);
  showHelp(help1);
  win_.host().enableTopBar(false);
}

void NTag::showHelp(int help1) {
  win_.host().setHelp(help1, RightClickHelp, help3Of(toolId));
  if (isFence(toolId)) snapper->ShowModeHelp();
}

char NTag::cancel(char answer) {
  // Erase goes through Action first, so the active handler removes its own preview, e.g. a click
  // tool's highlight, before the shared rubber, rectangle and snap marker go.
  Action(NEv::Erase);
  eraseRubber();
  eraseRect();
  snapper->CancelSnap(&win_.dc());
  snapper->constraint = 0;
  win_.setToolCursor(-1);
  win_.flush();
  NToolHost& host = win_.host();
  host.clearStatus();
  // Read before toolId is reset: only the click tools enable the column's buttons again.
  const bool clicks = toolId == Toggle || toolId == ToggleChain || toolId == TagLayer;
  toolId = 0;
  state = 0;
  host.enableTopBar(true);
  host.columnResetPressed();
  if (clicks) host.columnEnableButtons();
  return answer;
}

void NTag::paintOne(int i) {
  NGraphic& g = win_.store();
  g.paintIndex(&win_.dc(), i, 4);
  // The raster op is set back to Copy after the element's paint, so later drawing on dc starts
  // from plain copying.
  win_.dc().setRop(NRop::Copy);
}

void NTag::setTagged(int i, bool on) {
  NElement& e = win_.store().el(i);
  if (on)
    e.flags |= TAGGED;
  else
    e.flags &= ~TAGGED;
  paintOne(i);
}

bool NTag::snap(bool click) {
  const bool produced = snapper->Snap(&win_.dc(), win_.mouseX, win_.mouseY, click);
  win_.flush();
  // A snap counts only when the snapper produced a point and neither coordinate is NMath::Far; the
  // flush happens either way.
  return produced && snapper->snapX != NMath::Far && snapper->snapY != NMath::Far;
}

void NTag::status(bool withFence) {
  char buf[160];
  const double x = snapper->snapX, y = snapper->snapY;
  // With a fence started, a second row gives direction and length from the first to the second
  // point, e.g. from 0,0 to 3,4 the length reads 5.000.
  if (withFence)
    std::snprintf(buf, sizeof buf, "X:%.3f Y:%.3f\r\nA:%.3f D:%.3f", x, y,
                  static_cast<double>(NMath::direction(firstPx, firstPy, secondPx, secondPy)),
                  static_cast<double>(NMath::distance(firstPx, firstPy, secondPx, secondPy)));
  else
    std::snprintf(buf, sizeof buf, "X:%.3f Y:%.3f", x, y);
  win_.host().setMainText(buf);
}

// The rubber rectangle in pixels: drawing it again removes it.
void NTag::drawRect(int x1, int y1, int x2, int y2) {
  // invertRect inverts, so drawing again with the same corners restores the pixels; the corners
  // are kept for eraseRect.
  win_.invertRect(x1, y1, x2, y2);
  drawnRect[0] = x1, drawnRect[1] = y1, drawnRect[2] = x2, drawnRect[3] = y2;
}

void NTag::eraseRect() {
  // With nothing on screen, inverting again would draw a new rectangle instead of removing one.
  if (drawnRect[0] == -1 && drawnRect[1] == -1 && drawnRect[2] == -1 && drawnRect[3] == -1) return;
  const int x1 = drawnRect[0], y1 = drawnRect[1], x2 = drawnRect[2], y2 = drawnRect[3];
  drawRect(x1, y1, x2, y2);
  drawnRect[0] = drawnRect[1] = drawnRect[2] = drawnRect[3] = -1;
}

// ---- one-shots: untag all, tag all, invert

char NTag::oneShot(int event) {
  // Every event other than Select returns at once, so a one-shot acts once per press.
  if (event != NEv::Select) return NAns::Return;
  NGraphic& g = win_.store();
  // The button can be pressed again at once.
  win_.host().columnResetPressed();
  snapper->EraseHighlight(&win_.dc());
  if (toolId == Invert) {
    // Invert flips only visible elements and repaints the whole window once instead of element by
    // element.
    for (int i = 0; i < g.elCount; ++i)
      if (g.el(i).flags & VISIBLE) g.el(i).flags ^= TAGGED;
    win_.Repaint();
  } else {
    const bool on = toolId == TagAll;
    for (int i = 0; i < g.elCount; ++i) {
      NElement& e = g.el(i);
      // Untagging reaches every element, tagging only the visible ones.
      if (on && !(e.flags & VISIBLE)) continue;
      // Elements already in the wanted state are skipped, so none of them is repainted.
      if (((e.flags & TAGGED) != 0) == on) continue;
      // Hidden elements are only untagged in their flags, without painting.
      if (e.flags & VISIBLE)
        setTagged(i, on);
      else
        e.flags &= ~TAGGED;
    }
    win_.flush();
  }
  return NAns::Return;
}

// ---- click tools: toggle, toggle chain, select by layer

void NTag::applyClick(int index) {
  NGraphic& g = win_.store();
  if (toolId == Toggle) {
    NElement& e = g.el(index);
    setTagged(index, (e.flags & TAGGED) == 0);
  } else if (toolId == ToggleChain) {
    // Only repaints the indices toggleChain returns; no flag is set here.
    for (int i : toggleChain(g, index)) paintOne(i);
  } else {
    const NElement& picked = g.el(index);
    // The picked element's current tag state is copied to every visible element on its layer:
    // clicking a tagged element tags the layer, an untagged one untags it.
    const bool on = (picked.flags & TAGGED) != 0;
    const int layer = picked.Layernumber;
    for (int i = 0; i < g.elCount; ++i) {
      const NElement& e = g.el(i);
      if ((e.flags & VISIBLE) && e.Layernumber == layer) setTagged(i, on);
    }
  }
  win_.flush();
}

char NTag::clickTool(int event) {
  switch (event) {
    case NEv::Select:
    case NEv::Reselect:
      enter(toolId == Toggle ? 92 : toolId == ToggleChain ? 95 : 196);
      // Reselect runs MouseMove at once so the highlight under the current mouse shows without
      // waiting for movement.
      if (event == NEv::Reselect) Action(NEv::MouseMove);
      return NAns::Handled;
    case NEv::MouseMove:
      if (state == 1)
        snapper->PickElement(&win_.dc(), win_.mouseX, win_.mouseY, true);
      win_.flush();
      return NAns::Handled;
    case NEv::LeftUp: {
      if (state != 1) return NAns::Handled;
      const bool found = snapper->PickElement(&win_.dc(), win_.mouseX, win_.mouseY, true);
      // A click on empty space changes nothing; only the highlight is refreshed.
      if (found && snapper->pickedIndex >= 0) {
        const int index = snapper->pickedIndex;
        // The highlight comes off before the element is repainted with its new state; the
        // MouseMove that follows draws it again.
        snapper->EraseHighlight(&win_.dc());
        applyClick(index);
      }
      Action(NEv::MouseMove);
      return NAns::Handled;
    }
    case NEv::RightUp: return cancel(NAns::Return);
    case NEv::Erase:
      snapper->EraseHighlight(&win_.dc());
      return NAns::Handled;
    default: return NAns::Handled;
  }
}

// ---- window tools

void NTag::applyWindow(bool t) {
  NGraphic& g = win_.store();
  // The corners are normalised, so dragging in any direction gives the same window.
  const float xa = std::min(firstPx, secondPx), xb = std::max(firstPx, secondPx);
  const float ya = std::min(firstPy, secondPy), yb = std::max(firstPy, secondPy);
  for (int i = 0; i < g.elCount; ++i) {
    const NElement& e = g.el(i);
    if (!(e.flags & VISIBLE) || ((e.flags & TAGGED) != 0) == t) continue;
    float x1, y1, x2, y2;
    e.extent(x1, y1, x2, y2);
    // The whole extent must lie inside, with inclusive borders, e.g. an extent of 0..10 inside a
    // window of 0..10 counts.
    if (x1 >= xa && x2 <= xb && y1 >= ya && y2 <= yb) setTagged(i, t);
  }
  win_.flush();
}

char NTag::windowTool(int event) {
  // The mouse's world point: exact when a script put the mouse there.
  auto mouseWorld = [this](float& x, float& y) {
    const NGraphic& g = win_.store();
    x = g.screenToWorldX(win_.mouseX);
    y = g.screenToWorldY(win_.mouseY);
    win_.exactMouse(x, y);
  };
  switch (event) {
    case NEv::Select:
      // Clearing the remembered corners keeps eraseRect from inverting a rectangle left over from
      // an earlier use.
      drawnRect[0] = drawnRect[1] = drawnRect[2] = drawnRect[3] = -1;
      enter(41);
      return NAns::Handled;
    case NEv::Reselect:
      // With a corner taken, Reselect falls back to state 2; the next MouseMove draws the
      // rectangle again.
      if (state == 2 || state == 3) {
        state = 2;
        showHelp(43);
      } else {
        showHelp(41);
      }
      Action(NEv::MouseMove);
      win_.host().enableTopBar(false);
      return NAns::Handled;
    case NEv::LeftDown:
      // A second press while dragging is ignored, so the first corner stays.
      if (state == 2 || state == 3) return NAns::Handled;
      state = 2;
      firstX = win_.mouseX;
      firstY = win_.mouseY;
      mouseWorld(firstPx, firstPy);
      showHelp(43);
      return NAns::Handled;
    case NEv::MouseMove:
      if (state != 2 && state != 3) return NAns::Handled;
      // In state 3 a rectangle is on screen and is inverted back before the new one is drawn.
      if (state == 3) eraseRect();
      drawRect(firstX, firstY, win_.mouseX, win_.mouseY);
      state = 3;
      return NAns::Handled;
    case NEv::LeftUp:
      // Press and release without movement leave state 2 and the first corner kept; the next
      // MouseMove starts the rectangle.
      if (state != 3) return NAns::Handled;
      eraseRect();
      state = 1;
      secondX = win_.mouseX;
      secondY = win_.mouseY;
      mouseWorld(secondPx, secondPy);
      applyWindow(toolId == TagWindow);
      showHelp(41);
      return NAns::Handled;
    case NEv::Erase:
      if (state == 3) {
        eraseRect();
        state = 2;
      }
      return NAns::Handled;
    case NEv::RightUp: return cancel(NAns::Return);
    default: return NAns::Handled;
  }
}

// ---- fence tools

void NTag::applyFence(bool t) {
  NGraphic& g = win_.store();
  NMath m(&g);
  for (int i = 0; i < g.elCount; ++i) {
    const NElement& e = g.el(i);
    if (!(e.flags & VISIBLE) || ((e.flags & TAGGED) != 0) == t) continue;
    m.setEl1Line(firstPx, firstPy, secondPx, secondPy);
    m.setEl2(e);
    m.intersect(true);
    // An element counts as crossed when intersect finds either of its two results.
    if (m.found1 || m.found2) setTagged(i, t);
  }
  win_.flush();
}

char NTag::fenceTool(int event) {
  NToolHost& host = win_.host();
  switch (event) {
    case NEv::Select:
      // NothingDrawn in the previous ends means the next MouseMove never matches them and always
      // draws the rubber line.
      prevStartX = prevStartY = prevEndX = prevEndY = NothingDrawn;
      snapper->Reset();
      enter(99);
      return NAns::Handled;
    case NEv::Reselect:
      prevStartX = prevStartY = prevEndX = prevEndY = NothingDrawn;
      snapper->Reset();
      // Reselect with a first point taken keeps it and sets the snapper's reference and constraint
      // 1 again after Reset.
      if (state == 2 || state == 3) {
        state = 2;
        showHelp(101);
        snapper->refX = firstPx;
        snapper->refY = firstPy;
        snapper->constraint = 1;
      } else {
        showHelp(99);
      }
      Action(NEv::MouseMove);
      host.enableTopBar(false);
      return NAns::Handled;
    case NEv::MouseMove: {
      const bool got = snap(false);
      // Before the first point only the coordinates are shown, with no rubber line.
      if (state == 1) {
        status(false);
        return NAns::Handled;
      }
      if (!got) return NAns::Handled;
      secondPx = snapper->snapX;
      secondPy = snapper->snapY;
      status(true);
      // An unchanged snapped end skips redrawing the rubber line.
      if (state == 3 && secondPx == prevEndX && secondPy == prevEndY) return NAns::Handled;
      rubberLine(firstPx, firstPy, secondPx, secondPy);
      state = 3;
      return NAns::Handled;
    }
    case NEv::LeftUp:
      if (state == 1) {
        // A click that does not snap to a usable point is ignored, and the tool keeps waiting for
        // the first point.
        if (!snap(true)) return NAns::Handled;
        firstPx = snapper->snapX;
        firstPy = snapper->snapY;
        state = 2;
        showHelp(101);
        host.clearInput();
        snapper->refX = firstPx;
        snapper->refY = firstPy;
        // From the first point on, snapping works with that point as reference and constraint 1.
        snapper->constraint = 1;
        return NAns::Handled;
      }
      if (state == 3 || state == 2) {
        // The rubber line is erased before the snap is tried, so it is gone even when the click
        // does not snap.
        eraseRubber();
        if (!snap(true)) return NAns::Handled;
        secondPx = snapper->snapX;
        secondPy = snapper->snapY;
        snapper->EraseMarker(&win_.dc());
        applyFence(toolId == TagFence);
        host.clearInput();
        state = 1;
        snapper->constraint = 0;
        showHelp(99);
        Action(NEv::MouseMove);
      }
      return NAns::Handled;
    case NEv::Erase:
      if (state == 3) {
        eraseRubber();
        state = 2;
      }
      return NAns::Handled;
    case NEv::RightUp:
      // Right click in state 1 ends the tool with Back; with a first point taken it only drops
      // that point and waits for a new one.
      if (state == 1) return cancel(NAns::Back);
      eraseRubber();
      state = 1;
      snapper->constraint = 0;
      showHelp(99);
      return NAns::Handled;
    default: return NAns::Handled;
  }
}
