// The text tool: the text dialog gives the text and its settings; the text then follows the
// mouse (as the drag buffer's preview) and is placed with every click until the right button.
#include "draw/ndraw.h"
#include "draw/ndrawwin.h"
#include "settings/nenv.h"
#include "store/ngraphic.h"
#include "store/nmath.h"

namespace {
constexpr int TextDialogTitle = 157;
constexpr int SnapLevelOfColumn = 11;

// The record of the text at (x, y) with the settings.
NElement textRecord(const NTextSettings& s, float x, float y) {
  NElement e;
  const int size = static_cast<int>(s.text.size()) + 1;
  e.setText(x, y, s.font, s.text.c_str(), size, s.style, s.height, s.angle, s.radius,
            s.charSpacing, s.blankWidth, s.lineSpacing, 0);
  return e;
}

// A text with characters and a usable height (an empty height field gives 32000).
bool placeable(const NTextSettings& s) {
  return !s.text.empty() && s.height > 0.0f && s.height < NMath::Far;
}
}  // namespace

// States: 1 the dialog, 2 placing (no preview on screen), 3 preview shown.
char NDraw::text(int event) {
  NGraphic& g = win_.store();
  NToolHost& host = win_.host();
  auto erasePlaced = [this, &g] {
    if (!textDrawn_) return;
    g.paintDrag(&win_.dc(), textX_, textY_);
    win_.dc().setRop(NRop::Copy);
    textDrawn_ = false;
    flush();
  };
  switch (event) {
    case NEv::Select: {
      enter();
      textDrawn_ = false;
      textX_ = textY_ = NothingDrawn;
      NTextSettings s = textSettings;
      if (!g.env().port.textDialog(TextDialogTitle, s)) {
        textSettings.text.clear();
        g.clearDrag();
        const char a = cancel(NAns::Return);
        host.columnBack();
        return a;
      }
      textSettings = s;
      state = 2;
      g.clearDrag();
      if (placeable(textSettings)) g.dragOne(textRecord(textSettings, 0.0f, 0.0f));
      Action(NEv::MouseMove);
      return NAns::Handled;
    }
    case NEv::Reselect:
      showHelp(175);
      textDrawn_ = false;
      textX_ = textY_ = NothingDrawn;
      if (state == 3) state = 2;
      Action(NEv::MouseMove);
      host.enableTopBar(false);
      host.columnShowLevel(SnapLevelOfColumn);
      return NAns::Handled;
    case NEv::MouseMove: {
      const bool got = snap(false);
      status(sx(), sy());
      if (state < 2 || !got) return NAns::Handled;
      if (textDrawn_ && sx() == textX_ && sy() == textY_) return NAns::Handled;
      erasePlaced();
      textX_ = sx();
      textY_ = sy();
      g.paintDrag(&win_.dc(), textX_, textY_);
      win_.dc().setRop(NRop::Copy);
      textDrawn_ = true;
      state = 3;
      flush();
      return NAns::Handled;
    }
    case NEv::LeftUp: {
      if (state < 2) return NAns::Handled;
      if (!snap(true)) return NAns::Handled;
      const float x = sx(), y = sy();
      erasePlaced();
      snapper->EraseMarker(&win_.dc());
      state = 2;
      // An empty text, or one without a height above 0, is no element.
      if (placeable(textSettings)) {
        if (add(textRecord(textSettings, x, y))) closeStep();
      }
      moveZero(x, y);
      Action(NEv::MouseMove);
      host.clearInput();
      return NAns::Handled;
    }
    case NEv::Erase:
      erasePlaced();
      if (state == 3) state = 2;
      return NAns::Handled;
    case NEv::RightUp:
      erasePlaced();
      snapper->EraseMarker(&win_.dc());
      textSettings.text.clear();
      g.clearDrag();
      return cancel(NAns::Back);
    default: return NAns::Handled;
  }
}
