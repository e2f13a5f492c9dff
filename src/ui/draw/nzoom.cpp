/*
 * Runs the view tools of one drawing window. The one-shot tools act once on Select and then clear
 * toolId; zoom window and pan are small state machines driven by mouse events. Both draw a rubber
 * rectangle by inverting pixels here and, when a CAM window is linked and shown, there too;
 * drawnRect holds its corners, all -1 while none is drawn. Mouse positions come from the CAD
 * window, and each move first has the other window's zoom tool erase its own rectangle.
 */
#include "draw/nzoom.h"

#include "draw/ndrawwin.h"
#include "draw/nview.h"
#include "store/ngraphic.h"

// Claims the ids 300 to 320, the same span familyOf gives the Zoom family.
NZoom::NZoom(NDrawWin& win) : NActionBase(win, 300, 320) {}

bool NZoom::camLinkedAndShown() const { return camWin_ && win_.host().camShown(); }

NDrawWin& NZoom::cad() const {
  NDrawWin* c = win_.host().cadWindow();
  return c ? *c : win_;
}

char NZoom::Action(int event) {
  switch (toolId) {
    case 0: return NAns::None;
    case ZoomWindow: return zoomWindow(event);
    case Pan: return pan(event);
    case ZoomAll:
    case ZoomTagged:
    case Redraw:
    case ZoomIn:
    case ZoomOut:
    case ZoomPrevious: return oneShot(event);
    default: return NAns::None;
  }
}

void NZoom::copyViewToCam() {
  if (!camWin_) return;
  NView::copyView(win_.store(), camWin_->store());
  camWin_->Repaint();
}

char NZoom::oneShot(int event) {
  // Redraw changes no view, so it remembers none, and unlike the other one-shot tools it also acts
  // on Reselect.
  if (toolId == Redraw) {
    if (event != NEv::Select && event != NEv::Reselect) return NAns::Handled;
    win_.Repaint();
    copyViewToCam();
    toolId = 0;
    return NAns::Return;
  }
  if (event != NEv::Select) return NAns::Handled;
  NGraphic& g = win_.store();
  const int W = win_.width(), H = win_.height();
  // The view is remembered before it changes so zoom previous can return to it; zoom previous
  // restores instead and has no case below.
  if (toolId == ZoomPrevious)
    win_.restorePreviousView();
  else
    win_.rememberView();
  switch (toolId) {
    case ZoomAll: NView::zoomAll(g, W, H); break;
    case ZoomTagged: NView::zoomTagged(g, W, H); break;
    case ZoomIn: NView::zoomIn(g, W, H); break;
    case ZoomOut: NView::zoomOut(g, W, H); break;
    default: break;
  }
  win_.Repaint();
  copyViewToCam();
  toolId = 0;
  return NAns::Return;
}

void NZoom::enter(int help1, int help2, int help3) {
  NToolHost& host = win_.host();
  host.setHelp(help1, help2, help3);
  host.enableTopBar(false);
}

void NZoom::drawRect(int x1, int y1, int x2, int y2) {
  win_.invertRect(x1, y1, x2, y2);
  camDrawn_ = camLinkedAndShown();
  if (camDrawn_) camWin_->invertRect(x1, y1, x2, y2);
  drawnRect[0] = x1;
  drawnRect[1] = y1;
  drawnRect[2] = x2;
  drawnRect[3] = y2;
}

void NZoom::eraseRect() {
  if (drawnRect[0] == -1 && drawnRect[1] == -1 && drawnRect[2] == -1 && drawnRect[3] == -1)
    return;
  // The CAM side is inverted again only when drawRect drew there, whether or not that window is
  // still shown.
  const bool cam = camDrawn_;
  const int x1 = drawnRect[0], y1 = drawnRect[1], x2 = drawnRect[2], y2 = drawnRect[3];
  win_.invertRect(x1, y1, x2, y2);
  if (cam && camWin_) camWin_->invertRect(x1, y1, x2, y2);
  drawnRect[0] = drawnRect[1] = drawnRect[2] = drawnRect[3] = -1;
  camDrawn_ = false;
}

void NZoom::eraseOther() {
  // For the CAD window the other one is its CAM window, otherwise the host's CAD window; the guard
  // stops a window from erasing through itself.
  NDrawWin* other = win_.kind == NDrawWin::Cad ? camWin_ : win_.host().cadWindow();
  if (other && other != &win_) other->zoomTool().Action(NEv::Erase);
}

char NZoom::zoomWindow(int event) {
  NDrawWin& cad = this->cad();
  switch (event) {
    case NEv::Select:
      // State 1 waits for the first corner, 2 has it with no rectangle drawn, 3 has a rectangle on
      // screen.
      state = 1;
      win_.setToolCursor(24002);
      if (camWin_) camWin_->setToolCursor(24002);
      enter(41, 31, 87);
      Action(NEv::MouseMove);
      return NAns::Handled;
    case NEv::Reselect:
      // A reselect keeps a first corner already taken but treats the rectangle as gone, so the
      // next move draws afresh without inverting the old one.
      if (state == 2 || state == 3) {
        state = 2;
        enter(43, 31, 87);
      } else {
        enter(41, 31, 87);
      }
      Action(NEv::MouseMove);
      return NAns::Handled;
    case NEv::LeftDown:
      if (state != 2 && state != 3) {
        state = 2;
        firstX = cad.mouseX;
        firstY = cad.mouseY;
        // The help line moves on to the second corner.
        win_.host().setHelp1(43);
      }
      return NAns::Handled;
    case NEv::MouseMove:
      if (state == 2 || state == 3) {
        if (state == 3) eraseRect();
        eraseOther();
        drawRect(firstX, firstY, cad.mouseX, cad.mouseY);
        state = 3;
      }
      return NAns::Handled;
    case NEv::LeftUp:
      if (state == 3) {
        // The repaint below draws the window anew, so the rectangle is forgotten rather than
        // inverted back; state 1 lets the next press start another window.
        state = 1;
        drawnRect[0] = drawnRect[1] = drawnRect[2] = drawnRect[3] = -1;
        camDrawn_ = false;
        secondX = cad.mouseX;
        secondY = cad.mouseY;
        zoomToRect();
        win_.Repaint();
        copyViewToCam();
      }
      return NAns::Handled;
    case NEv::Erase:
      if (state == 3) {
        eraseRect();
        state = 2;
      }
      return NAns::Handled;
    case NEv::RightUp: return cancel();
    default: return NAns::Handled;
  }
}

// Both windows (the CAM window when it follows) show the rectangle first..second.
void NZoom::zoomToRect() {
  win_.rememberView();
  NView::zoomWindow(win_.store(), firstX, firstY, secondX, secondY, win_.width(), win_.height());
  if (camLinkedAndShown())
    NView::zoomWindow(camWin_->store(), firstX, firstY, secondX, secondY, camWin_->width(),
                      camWin_->height());
}

void NZoom::panRectAtMouse() {
  NDrawWin& cad = this->cad();
  // A rectangle of the window's size centred on the mouse: with winWidth 800, winHeight 600 and
  // the mouse at (500, 300) it is (100, 0)-(900, 600), so zooming to it brings that point to the
  // centre at the same scale.
  const int hw = win_.store().winWidth / 2, hh = win_.store().winHeight / 2;
  firstX = cad.mouseX - hw;
  firstY = cad.mouseY - hh;
  secondX = cad.mouseX + hw;
  secondY = cad.mouseY + hh;
}

char NZoom::pan(int event) {
  switch (event) {
    case NEv::Select:
    case NEv::Reselect:
      state = 1;
      if (event == NEv::Select) {
        win_.setToolCursor(24002);
        if (camWin_) camWin_->setToolCursor(24002);
      }
      enter(88, 31, 89);
      Action(NEv::MouseMove);
      return NAns::Handled;
    case NEv::MouseMove:
      if (state == 1 || state == 2) {
        if (state == 2) eraseRect();
        eraseOther();
        panRectAtMouse();
        drawRect(firstX, firstY, secondX, secondY);
        state = 2;
      }
      return NAns::Handled;
    case NEv::LeftUp:
      if (state == 1 || state == 2) {
        drawnRect[0] = drawnRect[1] = drawnRect[2] = drawnRect[3] = -1;
        camDrawn_ = false;
        zoomToRect();
        win_.Repaint();
        if (camWin_) camWin_->Repaint();
        // After the repaint the frame is drawn again at the mouse, ready for the next click.
        panRectAtMouse();
        drawRect(firstX, firstY, secondX, secondY);
        state = 2;
      }
      return NAns::Handled;
    case NEv::Erase:
      if (state == 2) {
        eraseRect();
        state = 1;
      }
      return NAns::Handled;
    case NEv::RightUp: return cancel();
    default: return NAns::Handled;
  }
}

char NZoom::cancel() {
  // Erase must run while the state still says a rectangle is drawn; resetting the state first
  // would leave it on screen. The top bar that enter disabled is enabled again.
  Action(NEv::Erase);
  win_.setToolCursor(-1);
  if (camWin_) camWin_->setToolCursor(-1);
  NToolHost& host = win_.host();
  host.clearStatus();
  toolId = 0;
  state = 0;
  if (camWin_) {
    camWin_->zoomTool().toolId = 0;
    camWin_->zoomTool().state = 0;
  }
  host.enableTopBar(true);
  host.columnResetPressed();
  return NAns::Return;
}
