// The circle by centre and radius and the circle of fixed radius.
#include "draw/ndraw.h"
#include "draw/ndrawwin.h"
#include "store/ngraphic.h"
#include "store/nmath.h"

namespace {
// The top bar's field of the fixed radius, and its value when empty.
constexpr int RadiusField = 0;
// The radius used when the top bar's field gives no usable number.
constexpr float DefaultFixedRadius = 5.0f;
constexpr int FixedRadiusMode = 2;

// The field is read with def as its fallback, and a value at or beyond NMath::Far also gives def.
float fieldOr(NToolHost& host, int i, float def) {
  const double v = host.topBarNumber(i, def);
  return v >= NMath::Far ? def : static_cast<float>(v);
}
}  // namespace

// States: 1 no centre, 2 centre set (no preview on screen), 3 preview shown.
char NDraw::circle(int event) {
  switch (event) {
    case NEv::Select:
      enter();
      return NAns::Handled;
    case NEv::Reselect:
      if (state == 2 || state == 3) {
        state = 2;
        showHelp(72);
      } else {
        state = 1;
        showHelp(70);
      }
      previewOn_ = false;
      shown_.clear();
      win_.host().enableTopBar(false);
      Action(NEv::MouseMove);
      return NAns::Handled;
    case NEv::MouseMove: {
      const bool got = snap(false);
      if (state == 1 || !got) {
        status(sx(), sy());
        return NAns::Handled;
      }
      const float r = NMath::distance(startX_, startY_, sx(), sy());
      statusRadius(sx(), sy(), r);
      // The preview circle was centred on the first click, so only its radius changes here.
      preview_.setRadius(r);
      showPreview();
      // The state is 3 exactly while a preview is on screen.
      state = previewOn_ ? 3 : 2;
      return NAns::Handled;
    }
    case NEv::LeftUp: {
      const bool got = snap(true);
      // The click is snapped before the state is checked, so every state takes a snapped point.
      if (state == 1) {
        if (!got) return NAns::Handled;
        startX_ = sx();
        startY_ = sy();
        preview_.clear();
        preview_.setCircle(startX_, startY_, 0.0f, 0.0f, 360.0f, false, 0);
        state = 2;
        showHelp(72);
        moveZero(startX_, startY_);
        win_.host().clearInput();
        return NAns::Handled;
      }
      if (!got) return NAns::Handled;
      const float r = NMath::distance(startX_, startY_, sx(), sy());
      if (!(r >= MinRadius)) {
        refuse(MsgRadiusTooSmall);
        return NAns::Handled;
      }
      NElement e;
      e.setCircle(startX_, startY_, r, 0.0f, 360.0f, false, 0);
      finish(e, 70);
      win_.host().clearInput();
      return NAns::Handled;
    }
    case NEv::Erase:
      erasePreview();
      if (state == 3) state = 2;
      return NAns::Handled;
    case NEv::RightUp:
      // Stepping back forgets the centre, but the zero point stays where the centre was.
      if (state == 1) return cancel(NAns::Back);
      erasePreview();
      state = 1;
      showHelp(70);
      return NAns::Handled;
    default: return NAns::Handled;
  }
}

// States: 1 no preview on screen, 2 preview shown.
char NDraw::circleFixed(int event) {
  NToolHost& host = win_.host();
  switch (event) {
    case NEv::Select:
      enter();
      host.showTopBarMode(FixedRadiusMode);
      host.setTopBarNumber(RadiusField, fixedRadius);
      // This first preview is only a placeholder; each mouse move rebuilds it at the snapped
      // point.
      preview_.setCircle(0.0f, 0.0f, fixedRadius, 0.0f, 360.0f, false, 0);
      return NAns::Handled;
    case NEv::Reselect:
      state = 1;
      showHelp(70);
      previewOn_ = false;
      shown_.clear();
      host.enableTopBar(false);
      Action(NEv::MouseMove);
      return NAns::Handled;
    case NEv::MouseMove: {
      const bool got = snap(false);
      // The field is read on every move, so a typed radius changes the preview at once.
      const float r = fieldOr(host, RadiusField, DefaultFixedRadius);
      statusRadius(sx(), sy(), r);
      if (!got) return NAns::Handled;
      preview_.clear();
      // A radius that is too small leaves the preview empty, so showPreview only erases the old
      // one.
      if (r >= MinRadius) preview_.setCircle(sx(), sy(), r, 0.0f, 360.0f, false, 0);
      showPreview();
      state = previewOn_ ? 2 : 1;
      return NAns::Handled;
    }
    case NEv::LeftUp: {
      if (!snap(true)) return NAns::Handled;
      const float r = fieldOr(host, RadiusField, DefaultFixedRadius);
      if (!(r >= MinRadius)) {
        refuse(MsgRadiusTooSmall);
        return NAns::Handled;
      }
      // The field's radius is kept only on an accepted click or on the right click below.
      fixedRadius = r;
      erasePreview();
      NElement e;
      e.setCircle(sx(), sy(), r, 0.0f, 360.0f, false, 0);
      if (add(e)) closeStep();
      moveZero(sx(), sy());
      host.clearInput();
      // The tool stays active and waits for the next centre, without changing the help line.
      state = 1;
      return NAns::Handled;
    }
    case NEv::Erase:
      erasePreview();
      state = 1;
      return NAns::Handled;
    case NEv::RightUp:
      fixedRadius = fieldOr(host, RadiusField, DefaultFixedRadius);
      // A right click ends the tool at once, and the Return answer makes cancel re-enable the
      // column buttons.
      return cancel(NAns::Return);
    default: return NAns::Handled;
  }
}
