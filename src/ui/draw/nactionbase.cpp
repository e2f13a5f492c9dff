/*
 * Base of tool families: it holds the window and the inclusive id range, and tracks the not-xor
 * rubber line or rectangle on screen through the prev fields, NothingDrawn meaning none.
 * NPendingFamily answers for tools not built yet.
 */
#include "draw/nactionbase.h"

#include "draw/ndrawwin.h"
#include "port/ndc.h"
#include "store/ngraphic.h"

NActionBase::NActionBase(NDrawWin& win, int first, int last)
    : snapper(&win.snapper()), win_(win), first_(first), last_(last) {}

void NActionBase::forgetPreviews() {
  // After a repaint the preview is already gone; erasing it again would draw it back.
  prevStartX = prevStartY = prevEndX = prevEndY = NothingDrawn;
}

void NActionBase::rubberLine(float xa, float ya, float xb, float yb) {
  // Not-xor drawing: the old preview must go before the new one is recorded.
  eraseRubber();
  rectRubber_ = false;
  prevStartX = xa, prevStartY = ya, prevEndX = xb, prevEndY = yb;
  win_.store().xorLine(&win_.dc(), xa, ya, xb, yb);
  // Set back to copy so later drawing on the context is not inverted.
  win_.dc().setRop(NRop::Copy);
  win_.flush();
}

void NActionBase::rubberRect(float xa, float ya, float xb, float yb) {
  eraseRubber();
  rectRubber_ = true;
  prevStartX = xa, prevStartY = ya, prevEndX = xb, prevEndY = yb;
  NGraphic& g = win_.store();
  NDc* dc = &win_.dc();
  // One closed outline, so that the shared corners are inverted once.
  g.selectPen(dc, NColors::LightRed);
  dc->setRop(NRop::NotXor);
  const int x1 = g.worldToScreenX(xa), y1 = g.worldToScreenY(ya);
  const int x2 = g.worldToScreenX(xb), y2 = g.worldToScreenY(yb);
  dc->moveTo(x1, y1);
  dc->lineTo(x2, y1);
  dc->lineTo(x2, y2);
  dc->lineTo(x1, y2);
  dc->lineTo(x1, y1);
  dc->setRop(NRop::Copy);
  win_.flush();
}

void NActionBase::eraseRubber() {
  if (!rubberShown()) return;
  const float xa = prevStartX, ya = prevStartY, xb = prevEndX, yb = prevEndY;
  // Cleared first so the redraw's own eraseRubber returns at once; the redraw records the points
  // again, cleared once more below.
  prevStartX = prevStartY = prevEndX = prevEndY = NothingDrawn;
  // Drawn again in the same place, the not-xor outline vanishes.
  if (rectRubber_)
    rubberRect(xa, ya, xb, yb);
  else
    rubberLine(xa, ya, xb, yb);
  prevStartX = prevStartY = prevEndX = prevEndY = NothingDrawn;
}

char NPendingFamily::Action(int event) {
  if (toolId == 0) return NAns::None;
  switch (event) {
    case NEv::Select:
    case NEv::Reselect:
      state = 1;
      win_.setToolCursor(24001);
      // Said plainly, so that a button of a coming tool does not seem broken.
      win_.host().setHelp(MsgNotAvailable, 31, -1);
      return NAns::Handled;
    case NEv::RightUp:
      win_.setToolCursor(-1);
      win_.host().clearStatus();
      win_.host().enableTopBar(true);
      // toolId 0 makes later events answer None.
      toolId = 0;
      state = 0;
      return NAns::Return;
    default:
      return NAns::Handled;
  }
}
