// The transforms of the tagged elements: delete, move, rotate, scale, mirror, move and rotate,
// rotate twice; and moving the drawing's origin.
#include <QString>

#include "dialogs/nnumbers.h"
#include "draw/ndrawwin.h"
#include "draw/nedit.h"
#include "store/ngraphic.h"
#include "store/nmath.h"

namespace {
// Copies: a whole number; an empty field gives one copy.
int copiesOf(const std::string& text) {
  if (text.empty()) return 1;
  const long long v = fieldWholeValue(QString::fromStdString(text));
  return v < 0 ? -1 : v > 10000 ? 10000 : static_cast<int>(v);
}
// A decimal; an empty field gives empty.
float decimalOf(const std::string& text, float empty) {
  if (text.empty()) return empty;
  return static_cast<float>(fieldValue(QString::fromStdString(text)));
}
std::string wholeText(int v) { return std::to_string(v); }
std::string decimalText(float v) { return formatTrimmed(v).toStdString(); }

// Titles, pictures and help names of the value dialogs.
constexpr int CopiesLabel = 114, AngleLabel = 125, FactorLabel = 142;
constexpr int FirstAngleLabel = 138, SecondAngleLabel = 139;
}  // namespace

// ---- steps shared by the transforms

char NEdit::reshow() {
  win_.host().enableTopBar(false);
  win_.host().columnShowLevel(11);
  Action(NEv::MouseMove);
  return NAns::Handled;
}

void NEdit::takeBase(int help) {
  baseX_ = sx(), baseY_ = sy();
  state = 2;
  showHelp(help);
  win_.host().clearInput();
  snapper->refX = baseX_, snapper->refY = baseY_;
  snapper->constraint = 1;
}

char NEdit::followTarget(int shown, bool drag) {
  status(sx(), sy(), true, baseX_, baseY_);
  if (drag) {
    if (state == shown && dragShown_ && dragX_ == sx() && dragY_ == sy()) return NAns::Handled;
    dragPreview(sx(), sy());
  } else {
    if (state == shown && prevEndX == sx() && prevEndY == sy()) return NAns::Handled;
    rubberLine(baseX_, baseY_, sx(), sy());
  }
  state = shown;
  return NAns::Handled;
}

// ---- delete (one-shot)

char NEdit::deleteTagged(int event) {
  if (event != NEv::Select) return NAns::Return;
  NGraphic& g = win_.store();
  snapper->EraseHighlight(&win_.dc());
  g.deleteTagged(&win_.dc());
  // One step, an empty one when nothing was tagged.
  g.newUndoStep();
  flush();
  toolId = 0;
  state = 0;
  return NAns::Return;
}

// ---- move: base point, then targets

char NEdit::move(int event) {
  NGraphic& g = win_.store();
  NToolHost& host = win_.host();
  switch (event) {
    case NEv::Select: enter(); return NAns::Handled;
    case NEv::Reselect:
      dragShown_ = false;
      if (state == 2 || state == 3) {
        state = 2;
        showHelp(111);
        snapper->refX = baseX_, snapper->refY = baseY_;
        snapper->constraint = 1;
      } else {
        showHelp(109);
      }
      return reshow();
    case NEv::MouseMove: {
      const bool got = snap(false);
      if (state == 1) {
        status(sx(), sy());
        return NAns::Handled;
      }
      if (!got) return NAns::Handled;
      return followTarget(3, true);
    }
    case NEv::LeftUp: {
      if (state == 1) {
        if (!snap(true)) return NAns::Handled;
        takeBase(111);
        g.dragTagged(baseX_, baseY_);
        moveZero(baseX_, baseY_);
        return NAns::Handled;
      }
      if (!snap(true)) return NAns::Handled;
      const float tx = sx(), ty = sy();
      eraseDrag();
      snapper->EraseMarker(&win_.dc());
      state = 2;
      std::vector<std::string> texts{wholeText(moveCopies)};
      if (ask(115, 1, "edit_move", {CopiesLabel}, texts)) {
        moveCopies = copiesOf(texts[0]);
        const auto rev = g.revision();
        g.moveTagged(&win_.dc(), moveCopies, tx - baseX_, ty - baseY_, baseX_, baseY_);
        closeStep(rev, MsgNothingTagged);
        host.clearInput();
      }
      Action(NEv::MouseMove);
      return NAns::Handled;
    }
    case NEv::RightUp:
      if (state != 1) {
        snapper->constraint = 0;
        g.clearDrag();
      }
      return cancel(NAns::Back);
    case NEv::Erase:
      eraseDrag();
      if (state == 3) state = 2;
      return NAns::Handled;
    default: return NAns::Handled;
  }
}

// ---- rotate and scale: one centre, then the dialog

char NEdit::rotateOrScale(int event) {
  NGraphic& g = win_.store();
  NToolHost& host = win_.host();
  const bool rotate = toolId == Rotate;
  switch (event) {
    case NEv::Select: enter(); return NAns::Handled;
    case NEv::Reselect:
      showHelp(109);
      return reshow();
    case NEv::MouseMove:
      snap(false);
      status(sx(), sy());
      return NAns::Handled;
    case NEv::LeftUp: {
      if (!snap(true)) return NAns::Handled;
      const float cx = sx(), cy = sy();
      snapper->EraseMarker(&win_.dc());
      std::vector<std::string> texts =
          rotate ? std::vector<std::string>{wholeText(rotateCopies), decimalText(rotateAngle)}
                 : std::vector<std::string>{wholeText(scaleCopies), decimalText(scaleFactor)};
      const bool ok = rotate ? ask(124, 2, "edit_rotate", {CopiesLabel, AngleLabel}, texts)
                             : ask(140, 3, "edit_scale", {CopiesLabel, FactorLabel}, texts);
      if (ok) {
        const int copies = copiesOf(texts[0]);
        const float value = decimalOf(texts[1], 0.0f);
        if (rotate) {
          rotateCopies = copies, rotateAngle = value;
        } else {
          scaleCopies = copies;
          // A factor of 0 (or an empty field) would collapse the elements onto the centre.
          if (value == 0.0f) {
            refuse(MsgScaleZero);
            Action(NEv::MouseMove);
            return NAns::Handled;
          }
          scaleFactor = value;
        }
        g.dragTagged(0.0f, 0.0f);
        const auto rev = g.revision();
        if (rotate)
          g.rotateTagged(&win_.dc(), copies, value, cx, cy);
        else
          g.scaleTagged(&win_.dc(), copies, value, cx, cy);
        closeStep(rev, MsgNothingTagged);
        host.clearInput();
        moveZero(cx, cy);
      }
      Action(NEv::MouseMove);
      return NAns::Handled;
    }
    case NEv::RightUp:
      g.clearDrag();
      return cancel(NAns::Back);
    default: return NAns::Handled;
  }
}

// ---- mirror: two points of the axis

char NEdit::mirror(int event) {
  NGraphic& g = win_.store();
  NToolHost& host = win_.host();
  switch (event) {
    case NEv::Select: enter(); return NAns::Handled;
    case NEv::Reselect:
      prevStartX = prevStartY = prevEndX = prevEndY = NothingDrawn;
      if (state == 2 || state == 3) {
        state = 2;
        showHelp(144);
        snapper->constraint = 1;
      } else {
        showHelp(143);
      }
      return reshow();
    case NEv::MouseMove: {
      const bool got = snap(false);
      if (state == 1) {
        status(sx(), sy());
        return NAns::Handled;
      }
      if (!got) return NAns::Handled;
      return followTarget(3, false);
    }
    case NEv::LeftUp: {
      if (!snap(true)) return NAns::Handled;
      if (state == 1) {
        takeBase(144);
        g.dragTagged(0.0f, 0.0f);
        return NAns::Handled;
      }
      const float x2 = sx(), y2 = sy();
      eraseRubber();
      snapper->EraseMarker(&win_.dc());
      std::vector<std::string> texts{wholeText(mirrorCopies)};
      bool changed = true;
      if (ask(141, 4, "edit_mirror", {CopiesLabel}, texts)) {
        mirrorCopies = copiesOf(texts[0]);
        const auto rev = g.revision();
        g.mirrorTagged(&win_.dc(), mirrorCopies, baseX_, baseY_, x2, y2);
        changed = closeStep(rev, MsgNothingTagged);
        host.clearInput();
      }
      state = 1;
      snapper->constraint = 0;
      showHelp(143);
      if (!changed) refuse(MsgNothingTagged);
      Action(NEv::MouseMove);
      return NAns::Handled;
    }
    case NEv::RightUp:
      if (state == 1) {
        g.clearDrag();
        return cancel(NAns::Back);
      }
      eraseRubber();
      state = 1;
      showHelp(143);
      snapper->constraint = 0;
      return NAns::Handled;
    case NEv::Erase:
      eraseRubber();
      if (state == 3) state = 2;
      return NAns::Handled;
    default: return NAns::Handled;
  }
}

// ---- move and rotate: centre, reference point, then targets

char NEdit::moveRotate(int event) {
  NGraphic& g = win_.store();
  NToolHost& host = win_.host();
  switch (event) {
    case NEv::Select: enter(); return NAns::Handled;
    case NEv::Reselect:
      dragShown_ = false;
      if (state >= 3) state = 3;
      showHelp(state == 1 ? 131 : state == 2 ? 132 : 111);
      return reshow();
    case NEv::MouseMove: {
      const bool got = snap(false);
      if (state < 3) {
        if (state == 1)
          status(sx(), sy());
        else
          status(sx(), sy(), true, baseX_, baseY_);
        return NAns::Handled;
      }
      if (!got) return NAns::Handled;
      return followTarget(4, true);
    }
    case NEv::LeftUp: {
      if (!snap(true)) return NAns::Handled;
      if (state == 1) {
        takeBase(132);
        g.dragTagged(baseX_, baseY_);
        return NAns::Handled;
      }
      if (state == 2) {
        refX_ = sx(), refY_ = sy();
        state = 3;
        showHelp(111);
        host.clearInput();
        return NAns::Handled;
      }
      const float tx = sx(), ty = sy();
      eraseDrag();
      snapper->EraseMarker(&win_.dc());
      state = 3;
      std::vector<std::string> texts{wholeText(moveRotateCopies), decimalText(moveRotateAngle)};
      if (ask(136, 5, "edit_move_rotate", {CopiesLabel, AngleLabel}, texts)) {
        moveRotateCopies = copiesOf(texts[0]);
        // A decimal angle, as the rotate tool reads it; an empty field gives 1 degree.
        moveRotateAngle = decimalOf(texts[1], 1.0f);
        const auto rev = g.revision();
        g.moveRotateTagged(&win_.dc(), moveRotateCopies, moveRotateAngle, tx - baseX_, ty - baseY_,
                           baseX_, baseY_, refX_, refY_);
        closeStep(rev, MsgNothingTagged);
        host.clearInput();
      }
      Action(NEv::MouseMove);
      return NAns::Handled;
    }
    case NEv::RightUp:
      if (state == 1) return cancel(NAns::Back);
      if (state == 2) {
        g.clearDrag();
        state = 1;
        snapper->constraint = 0;
        showHelp(131);
        return NAns::Handled;
      }
      eraseDrag();
      state = 2;
      showHelp(132);
      return NAns::Handled;
    case NEv::Erase:
      eraseDrag();
      if (state == 4) state = 3;
      return NAns::Handled;
    default: return NAns::Handled;
  }
}

// ---- rotate twice: first centre, second centre, then the dialog

char NEdit::rotateTwice(int event) {
  NGraphic& g = win_.store();
  NToolHost& host = win_.host();
  switch (event) {
    case NEv::Select: enter(); return NAns::Handled;
    case NEv::Reselect:
      prevStartX = prevStartY = prevEndX = prevEndY = NothingDrawn;
      if (state >= 2) state = 2;
      showHelp(state == 1 ? 134 : 132);
      return reshow();
    case NEv::MouseMove: {
      const bool got = snap(false);
      if (state == 1 || !got) {
        status(sx(), sy());
        return NAns::Handled;
      }
      return followTarget(3, false);
    }
    case NEv::LeftUp: {
      if (!snap(true)) return NAns::Handled;
      if (state == 1) {
        takeBase(132);
        g.dragTagged(0.0f, 0.0f);
        return NAns::Handled;
      }
      const float qx = sx(), qy = sy();
      eraseRubber();
      snapper->EraseMarker(&win_.dc());
      state = 2;
      std::vector<std::string> texts{wholeText(rotateTwiceCopies), decimalText(firstAngle),
                                     decimalText(secondAngle)};
      if (ask(137, 6, "edit_rotate_rotate", {CopiesLabel, FirstAngleLabel, SecondAngleLabel},
              texts)) {
        rotateTwiceCopies = copiesOf(texts[0]);
        firstAngle = decimalOf(texts[1], 1.0f);
        secondAngle = decimalOf(texts[2], 1.0f);
        const auto rev = g.revision();
        g.rotateRotateTagged(&win_.dc(), rotateTwiceCopies, firstAngle, secondAngle, baseX_,
                             baseY_, qx, qy);
        closeStep(rev, MsgNothingTagged);
        host.clearInput();
        moveZero(qx, qy);
      }
      Action(NEv::MouseMove);
      return NAns::Handled;
    }
    case NEv::RightUp:
      if (state == 1) return cancel(NAns::Back);
      eraseRubber();
      g.clearDrag();
      state = 1;
      snapper->constraint = 0;
      showHelp(134);
      return NAns::Handled;
    case NEv::Erase:
      eraseRubber();
      if (state == 3) state = 2;
      return NAns::Handled;
    default: return NAns::Handled;
  }
}

// ---- move origin: one click

char NEdit::moveOrigin(int event) {
  NGraphic& g = win_.store();
  switch (event) {
    case NEv::Select: enter(); return NAns::Handled;
    case NEv::Reselect:
      showHelp(345);
      win_.host().enableTopBar(false);
      Action(NEv::MouseMove);
      return NAns::Handled;
    case NEv::MouseMove:
      snap(false);
      status(sx(), sy());
      return NAns::Handled;
    case NEv::LeftUp: {
      if (!snap(true)) return NAns::Handled;
      const float x = sx(), y = sy();
      snapper->EraseMarker(&win_.dc());
      g.moveOrigin(&win_.dc(), x, y);
      g.newUndoStep();
      g.clearDrag();
      win_.ResetTools();
      cancel(NAns::Back);
      win_.host().columnBack();
      win_.Repaint();
      return NAns::Back;
    }
    case NEv::RightUp: return cancel(NAns::Back);
    default: return NAns::Handled;
  }
}
