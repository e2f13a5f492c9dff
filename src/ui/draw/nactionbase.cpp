#include "draw/nactionbase.h"

#include "draw/ndrawwin.h"

NActionBase::NActionBase(NDrawWin& win, int first, int last)
    : snapper(&win.snapper()), win_(win), first_(first), last_(last) {}

void NActionBase::forgetPreviews() {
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
      toolId = 0;
      state = 0;
      return NAns::Return;
    default:
      return NAns::Handled;
  }
}
