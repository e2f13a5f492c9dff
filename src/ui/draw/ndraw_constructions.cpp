// The constructions on picked elements: parallel (both ids), bisector of two lines, tangent from
// a point to a circle, tangent to two circles.
#include "draw/ndraw.h"
#include "draw/ndrawwin.h"
#include "store/ngraphic.h"
#include "store/nmath.h"

namespace {
// Index of the top-bar number field; parallel keeps its distance there and the bisector keeps its
// length there.
constexpr int NumberField = 0;
constexpr int ParallelMode = 3, BisectorMode = 4;
constexpr float DefaultDistance = 10.0f, DefaultLength = 100.0f;
// Arc and circle kinds combined into one mask, so the tangent tools can pick either.
constexpr int ArcKinds = static_cast<int>(ARC | CIRCLE);

// Reads top-bar field i. A value at or above NMath::Far does not count as a usable number and
// gives def instead.
float fieldOr(NToolHost& host, int i, float def) {
  const double v = host.topBarNumber(i, def);
  return v >= NMath::Far ? def : static_cast<float>(v);
}

// The world point under the mouse (the exact one a script put it on, when it is there).
void mouseWorld(NDrawWin& w, float& x, float& y) {
  // The exact point is used only while the mouse still sits on the screen pixel of that point.
  // Otherwise the mouse pixel is converted to world coordinates.
  if (w.exactMouse(x, y)) return;
  x = w.store().screenToWorldX(w.mouseX);
  y = w.store().screenToWorldY(w.mouseY);
}

// Exact float comparison of the end points; tools use it to refuse or skip degenerate results.
bool zeroLength(const NElement& line) { return line.x1 == line.x2 && line.y1 == line.y2; }
}  // namespace

// Offsets the element at index by parallelDistance, which gives up to two candidates. It returns
// false and leaves out untouched when the offset fails. When the second candidate is not VISIBLE,
// the first one is taken without looking at the mouse.
bool NDraw::parallelOf(int index, NElement& out) {
  NMath m;
  m.setEl1(win_.store().el(index));
  NElement o1, o2;
  if (!m.offset(o1, o2, parallelDistance)) return false;
  if (!(o2.flags & VISIBLE)) {
    out = o1;
    return true;
  }
  float mx, my;
  mouseWorld(win_, mx, my);
  // Each candidate gets its own NMath with the mouse as point B, so both pickDistance values are
  // measured to the same point.
  NMath d1, d2;
  d1.setEl1(o1);
  d1.setB(mx, my);
  d2.setEl1(o2);
  d2.setB(mx, my);
  // The side nearer to the mouse; the second one on a tie.
  out = d2.pickDistance() <= d1.pickDistance() ? o2 : o1;
  return true;
}

// States: 1 no preview on screen, 2 preview shown.
char NDraw::parallel(int event) {
  NToolHost& host = win_.host();
  switch (event) {
    case NEv::Select:
      enter();
      host.showTopBarMode(ParallelMode);
      host.setTopBarNumber(NumberField, parallelDistance);
      return NAns::Handled;
    // The previous image is gone, so the preview bookkeeping is reset and a synthetic MouseMove
    // draws the preview again at the current mouse.
    case NEv::Reselect:
      state = 1;
      showHelp(47);
      previewOn_ = false;
      shown_.clear();
      host.enableTopBar(false);
      Action(NEv::MouseMove);
      return NAns::Handled;
    case NEv::MouseMove: {
      // The distance is read again on every move, so a number typed in the field changes the
      // preview at once.
      parallelDistance = fieldOr(host, NumberField, DefaultDistance);
      const int index = pick(true, NSnap::AnyKind, -1);
      preview_.clear();
      // At distance 0 the parallel would lie on the element: no preview.
      if (index >= 0 && parallelDistance != 0.0f) parallelOf(index, preview_);
      showPreview();
      // The state follows whether showPreview actually put something on screen, not whether an
      // element was picked.
      state = previewOn_ ? 2 : 1;
      float mx, my;
      mouseWorld(win_, mx, my);
      status(mx, my);
      return NAns::Handled;
    }
    case NEv::LeftUp: {
      // A click also re-reads the field, so a value typed since the last move is the one used.
      parallelDistance = fieldOr(host, NumberField, DefaultDistance);
      const int index = pick(true, NSnap::AnyKind, -1);
      if (index < 0) return NAns::Handled;
      if (parallelDistance == 0.0f) {
        refuse(MsgZeroDistance);
        return NAns::Handled;
      }
      NElement out;
      if (!parallelOf(index, out)) return NAns::Handled;
      // The preview is removed before the element is added; the MouseMove that follows draws a new
      // one for the next click.
      erasePreview();
      if (add(out)) closeStep();
      Action(NEv::MouseMove);
      return NAns::Handled;
    }
    case NEv::Erase:
      erasePreview();
      state = 1;
      return NAns::Handled;
    case NEv::RightUp:
      // The field value is stored before leaving, so the next Select shows it in the top bar.
      parallelDistance = fieldOr(host, NumberField, DefaultDistance);
      return cancel(NAns::Return);
    default: return NAns::Handled;
  }
}

// States: 1 first line, 2 second line (no preview on screen), 3 preview shown.
char NDraw::bisector(int event) {
  NToolHost& host = win_.host();
  // Builds the bisector of the stored first line and the line picked now. It fails when nothing is
  // picked or first_ is below 0. The mouse point and the current length go to NMath::bisector.
  auto construct = [this, &host](NElement& out) {
    bisectorLength = fieldOr(host, NumberField, DefaultLength);
    const int index = pick(true, static_cast<int>(LINE), first_);
    if (index < 0 || first_ < 0) return false;
    NMath m;
    m.setEl1(win_.store().el(first_));
    m.setEl2(win_.store().el(index));
    float mx, my;
    mouseWorld(win_, mx, my);
    return m.bisector(out, mx, my, bisectorLength);
  };
  switch (event) {
    case NEv::Select:
      enter();
      host.showTopBarMode(BisectorMode);
      host.setTopBarNumber(NumberField, bisectorLength);
      return NAns::Handled;
    case NEv::Reselect:
      // A shown preview was forgotten with the image, so state 3 drops to 2. Any state below 1
      // starts over at 1.
      if (state == 3) state = 2;
      if (state < 1) state = 1;
      showHelp(state == 1 ? 53 : 55);
      previewOn_ = false;
      shown_.clear();
      host.enableTopBar(false);
      Action(NEv::MouseMove);
      return NAns::Handled;
    case NEv::MouseMove: {
      // Before a first line exists there is nothing to construct, so a move only runs the line
      // pick.
      if (state == 1) {
        pick(true, static_cast<int>(LINE), -1);
        return NAns::Handled;
      }
      preview_.clear();
      NElement out;
      if (construct(out) && !zeroLength(out)) preview_ = out;
      showPreview();
      state = previewOn_ ? 3 : 2;
      return NAns::Handled;
    }
    case NEv::LeftUp: {
      // The first click only stores the picked line and moves on to waiting for the second line.
      if (state == 1) {
        const int index = pick(true, static_cast<int>(LINE), -1);
        if (index < 0) return NAns::Handled;
        first_ = index;
        state = 2;
        showHelp(55);
        return NAns::Handled;
      }
      NElement out;
      if (!construct(out)) return NAns::Handled;
      if (zeroLength(out)) {
        refuse(MsgZeroLength);
        return NAns::Handled;
      }
      finish(out, 53);
      // Clearing first_ makes construct fail until a new first line is chosen.
      first_ = -1;
      return NAns::Handled;
    }
    case NEv::Erase:
      erasePreview();
      if (state == 3) state = 2;
      return NAns::Handled;
    case NEv::RightUp:
      // In state 1 the right button leaves the tool. Later, it drops the first line and returns to
      // state 1, staying in the tool.
      if (state == 1) {
        bisectorLength = fieldOr(host, NumberField, DefaultLength);
        return cancel(NAns::Return);
      }
      erasePreview();
      unhighlight();
      first_ = -1;
      state = 1;
      showHelp(53);
      return NAns::Handled;
    default: return NAns::Handled;
  }
}

// States: 1 the fixed point, 2 the circle (no preview on screen), 3 preview shown.
char NDraw::tangentPoint(int event) {
  // Picks an arc or circle, not counting on any earlier pick. It uses the stored fixed point as
  // point A and the mouse to choose among the tangents in NMath::tangentFromPoint.
  auto construct = [this](NElement& out, int& index) {
    index = pick(false, ArcKinds, -1);
    if (index < 0) return false;
    NMath m;
    m.setEl1(win_.store().el(index));
    m.setA(startX_, startY_);
    float mx, my;
    mouseWorld(win_, mx, my);
    return m.tangentFromPoint(out, mx, my);
  };
  switch (event) {
    case NEv::Select:
      enter();
      return NAns::Handled;
    case NEv::Reselect:
      if (state == 3) state = 2;
      if (state < 1) state = 1;
      showHelp(state == 1 ? 60 : 63);
      previewOn_ = false;
      shown_.clear();
      highlighted_ = -1;
      win_.host().enableTopBar(false);
      Action(NEv::MouseMove);
      return NAns::Handled;
    case NEv::MouseMove: {
      // While the fixed point is being chosen, a move only updates the snap marker and the status
      // line.
      if (state == 1) {
        snap(false);
        status(sx(), sy());
        return NAns::Handled;
      }
      preview_.clear();
      NElement out;
      int index = -1;
      if (construct(out, index) && !zeroLength(out)) preview_ = out;
      showPreview();
      // The circle stays highlighted while its tangent is shown.
      highlight(previewOn_ ? index : -1);
      state = previewOn_ ? 3 : 2;
      float mx, my;
      mouseWorld(win_, mx, my);
      status(mx, my);
      return NAns::Handled;
    }
    case NEv::LeftUp: {
      if (state == 1) {
        // A click counts only when the snap succeeds. The snapped point becomes the fixed point
        // and the snap marker is erased, since state 2 no longer snaps.
        if (!snap(true)) return NAns::Handled;
        startX_ = sx();
        startY_ = sy();
        win_.host().clearInput();
        moveZero(startX_, startY_);
        snapper->EraseMarker(&win_.dc());
        showHelp(63);
        win_.host().enableTopBar(false);
        state = 2;
        return NAns::Handled;
      }
      NElement out;
      int index = -1;
      if (!construct(out, index)) return NAns::Handled;
      if (zeroLength(out)) {
        refuse(MsgZeroLength);
        return NAns::Handled;
      }
      finish(out, 60);
      return NAns::Handled;
    }
    case NEv::Erase:
      erasePreview();
      unhighlight();
      if (state == 3) state = 2;
      return NAns::Handled;
    case NEv::RightUp:
      // The column buttons are enabled again on every right click. In state 1 the tool is left
      // with Back; otherwise it returns to choosing the point.
      win_.host().columnEnableButtons();
      if (state == 1) return cancel(NAns::Back);
      erasePreview();
      unhighlight();
      state = 1;
      showHelp(60);
      return NAns::Handled;
    default: return NAns::Handled;
  }
}

// States: 1 first circle, 2 second circle (no preview on screen), 3 preview shown.
char NDraw::tangentCircles(int event) {
  // Like the bisector's construct: the stored first_ circle and the circle picked now go to
  // NMath::tangentTwoCircles, with the mouse choosing the result.
  auto construct = [this](NElement& out) {
    const int index = pick(false, ArcKinds, first_);
    if (index < 0 || first_ < 0) return false;
    NMath m;
    m.setEl1(win_.store().el(first_));
    m.setEl2(win_.store().el(index));
    float mx, my;
    mouseWorld(win_, mx, my);
    return m.tangentTwoCircles(out, mx, my);
  };
  switch (event) {
    case NEv::Select:
      enter();
      return NAns::Handled;
    case NEv::Reselect:
      if (state == 3) state = 2;
      if (state < 1) state = 1;
      showHelp(state == 1 ? 64 : 65);
      previewOn_ = false;
      shown_.clear();
      win_.host().enableTopBar(false);
      Action(NEv::MouseMove);
      return NAns::Handled;
    case NEv::MouseMove: {
      if (state == 1) {
        pick(true, ArcKinds, -1);
        return NAns::Handled;
      }
      preview_.clear();
      NElement out;
      if (construct(out) && !zeroLength(out)) preview_ = out;
      showPreview();
      state = previewOn_ ? 3 : 2;
      return NAns::Handled;
    }
    case NEv::LeftUp: {
      if (state == 1) {
        const int index = pick(true, ArcKinds, -1);
        if (index < 0) return NAns::Handled;
        first_ = index;
        state = 2;
        showHelp(65);
        return NAns::Handled;
      }
      NElement out;
      if (!construct(out)) return NAns::Handled;
      if (zeroLength(out)) {
        refuse(MsgZeroLength);
        return NAns::Handled;
      }
      finish(out, 64);
      first_ = -1;
      return NAns::Handled;
    }
    case NEv::Erase:
      erasePreview();
      if (state == 3) state = 2;
      return NAns::Handled;
    case NEv::RightUp:
      // Unlike tangentPoint, state 1 leaves with Return, so no column step back is asked for.
      if (state == 1) return cancel(NAns::Return);
      erasePreview();
      unhighlight();
      first_ = -1;
      state = 1;
      showHelp(64);
      return NAns::Handled;
    default: return NAns::Handled;
  }
}
