// Stretch, convert texts, edit text and change layer.
#include <cstdio>

#include "draw/ndrawwin.h"
#include "draw/nedit.h"
#include "fonts/ntext.h"
#include "settings/nenv.h"
#include "store/ngraphic.h"
#include "store/nmath.h"

namespace {
constexpr int EditTextTitle = 253;
constexpr int LayerTitle = 342, LayerLabel = 343;
// The style bits of a text element. editText takes these bits from the dialog and keeps every
// other flag of the old element except the type, tag and undo bits.
constexpr std::uint32_t TextStyleBits = CENTER | RIGHT | VCENTER | BOTTOM | ROUNDIN | ROUNDOUT;

// Clears TAGGED1 and TAGGED2 on every element when a stretch ends or is abandoned.
void clearStretchMarks(NGraphic& g) {
  for (int i = 0; i < g.elCount; ++i) g.el(i).flags &= ~(TAGGED1 | TAGGED2);
}

// A text element keeps its settings in the geometry fields: the height in y2, the character
// spacing in x2, the blank width in cx, the line spacing in cy, the angle in a1, the radius in cr
// and the font number in a2.
NTextSettings settingsOf(const NElement& e) {
  NTextSettings s;
  s.autoSpacing = false;
  s.height = e.y2;
  s.charSpacing = e.x2;
  s.blankWidth = e.cx;
  s.lineSpacing = e.cy;
  s.angle = e.a1;
  s.radius = e.cr;
  s.style = e.flags & TextStyleBits;
  s.font = static_cast<int>(e.a2);
  const char* t = e.textPtr();
  std::string text = t ? std::string(t) : std::string();
  // The dialog shows lines separated by CR LF.
  std::string crlf;
  // For example, "a\nb" becomes "a\r\nb". A CR already in the text is dropped before the LF is
  // expanded, so existing CR LF pairs are not doubled.
  for (char c : text)
    if (c == '\n')
      crlf += "\r\n";
    else if (c != '\r')
      crlf += c;
  s.text = crlf;
  return s;
}
}  // namespace

// ---- stretch (211): a window of end points, a base point, a target

char NEdit::stretch(int event) {
  // States: 1 waits for the first corner; 2 waits for the second corner; 3 is the same with a
  // rubber rectangle shown; 4 waits for the base point; 5 follows the target with a rubber line
  // from the base.
  NGraphic& g = win_.store();
  NToolHost& host = win_.host();
  switch (event) {
    case NEv::Select: enter(); return NAns::Handled;
    case NEv::Reselect:
      prevStartX = prevStartY = prevEndX = prevEndY = NothingDrawn;
      showHelp(state <= 1 ? 155 : state <= 3 ? 156 : state == 4 ? 109 : 111);
      // After Reselect the rubber rectangle is no longer on screen, so state 3 drops back to 2 and
      // the next move draws it again.
      if (state == 3) state = 2;
      host.enableTopBar(false);
      Action(NEv::MouseMove);
      return NAns::Handled;
    case NEv::MouseMove: {
      const bool got = snap(false);
      if (!got) return NAns::Handled;
      if (state == 2 || state == 3) {
        char buf[160];
        // The lower-case pair is the offset from the first corner. With the corner at (10,10) and
        // the mouse at (25,4), it shows x:15.000 y:-6.000.
        std::snprintf(buf, sizeof buf, "X:%.3f Y:%.3f\r\nx:%.3f y:%.3f", static_cast<double>(sx()),
                      static_cast<double>(sy()), static_cast<double>(sx() - cornerX_),
                      static_cast<double>(sy() - cornerY_));
        host.setMainText(buf);
        // prevEndX and prevEndY hold the end of the last rubber drawn, so an unchanged snap point
        // costs no redraw.
        if (state == 3 && prevEndX == sx() && prevEndY == sy()) return NAns::Handled;
        rubberRect(cornerX_, cornerY_, sx(), sy());
        state = 3;
        return NAns::Handled;
      }
      if (state == 5) {
        status(sx(), sy(), true, baseX_, baseY_);
        if (prevEndX == sx() && prevEndY == sy()) return NAns::Handled;
        rubberLine(baseX_, baseY_, sx(), sy());
        return NAns::Handled;
      }
      status(sx(), sy());
      return NAns::Handled;
    }
    case NEv::LeftUp: {
      // A release where nothing snaps is ignored, and the state stays as it is.
      if (!snap(true)) return NAns::Handled;
      const float x = sx(), y = sy();
      switch (state) {
        case 1:
          cornerX_ = x, cornerY_ = y;
          state = 2;
          showHelp(156);
          host.clearInput();
          return NAns::Handled;
        case 2:
        case 3:
          eraseRubber();
          stretchRect_[0] = cornerX_, stretchRect_[1] = cornerY_;
          stretchRect_[2] = x, stretchRect_[3] = y;
          state = 4;
          showHelp(109);
          host.clearInput();
          return NAns::Handled;
        case 4:
          baseX_ = x, baseY_ = y;
          // The window and the base are handed to the store before the target is chosen.
          g.dragStretch(baseX_, baseY_, stretchRect_[0], stretchRect_[1], stretchRect_[2],
                        stretchRect_[3]);
          state = 5;
          showHelp(111);
          host.clearInput();
          // The snap constraint now works from the base, and the relative zero moves to the base,
          // so the status shows the displacement.
          snapper->refX = baseX_, snapper->refY = baseY_;
          snapper->constraint = 1;
          moveZero(baseX_, baseY_);
          return NAns::Handled;
        default: {
          eraseRubber();
          snapper->EraseMarker(&win_.dc());
          const auto rev = g.revision();
          // The displacement is the target minus the base. For example, a base at (2,2) and a
          // target at (7,4) stretch by (5,2). After the stretch the tool returns to state 1 for
          // another window.
          g.stretchTagged(&win_.dc(), x - baseX_, y - baseY_, baseX_, baseY_);
          closeStep(rev, MsgNothingTagged);
          clearStretchMarks(g);
          g.clearDrag();
          host.clearInput();
          snapper->constraint = 0;
          state = 1;
          showHelp(155);
          flush();
          return NAns::Handled;
        }
      }
    }
    // From any later state this goes back to state 1; from state 1 it leaves the tool. Either way
    // the marks and the drag are cleared first.
    case NEv::RightUp:
      eraseRubber();
      clearStretchMarks(g);
      g.clearDrag();
      snapper->constraint = 0;
      if (state == 1) return cancel(NAns::Back);
      state = 1;
      showHelp(155);
      return NAns::Handled;
    case NEv::Erase:
      eraseRubber();
      if (state == 3) state = 2;
      return NAns::Handled;
    default: return NAns::Handled;
  }
}

// ---- convert tagged texts (212), one-shot

char NEdit::convertTexts(int event) {
  // One-shot: only Select acts, and any other event just returns. The undo step is closed without
  // a revision check.
  if (event != NEv::Select) return NAns::Return;
  NGraphic& g = win_.store();
  snapper->EraseHighlight(&win_.dc());
  ::ConvertTexts(g, &win_.dc());
  g.newUndoStep();
  win_.Repaint();
  toolId = 0;
  state = 0;
  return NAns::Return;
}

// ---- edit text (214)

char NEdit::editText(int event) {
  NGraphic& g = win_.store();
  switch (event) {
    case NEv::Select: enter(); return NAns::Handled;
    case NEv::Reselect:
      showHelp(252);
      win_.host().enableTopBar(false);
      Action(NEv::MouseMove);
      return NAns::Handled;
    // Highlights the text under the mouse; no other kind can be picked.
    case NEv::MouseMove: pick(TEXT, -1); return NAns::Handled;
    case NEv::LeftUp: {
      const int index = pick(TEXT, -1);
      if (index < 0) return NAns::Handled;
      highlightNone();
      NTextSettings s = settingsOf(g.el(index));
      NDrawWin& cad = win_.cad();
      cad.inputLocked = true;
      const bool ok = g.env().port.textDialog(EditTextTitle, s);
      cad.inputLocked = false;
      // A cancelled dialog ends the tool entirely and sends the column back, instead of waiting
      // for another pick.
      if (!ok) {
        cancel(NAns::Return);
        win_.host().columnBack();
        return NAns::Return;
      }
      // An empty text, or one without a height, is no element: the old one stays.
      if (s.text.empty() || !(s.height > 0.0f) || s.height >= NMath::Far) {
        refuse(MsgEmptyText);
        return NAns::Handled;
      }
      std::string text;
      // The CR characters are stripped, so the stored text uses LF only, which reverses what
      // settingsOf did.
      for (char c : s.text)
        if (c != '\r') text += c;
      const NElement old = g.el(index);
      NElement rec;
      // The length passed includes the terminating zero, which is why one is added to the size.
      rec.setText(old.x1, old.y1, s.font, text.c_str(), static_cast<int>(text.size()) + 1,
                  s.style | (old.flags & ~(TextStyleBits | TEXT | TAGGED | UNDO)), s.height,
                  s.angle, s.radius, s.charSpacing, s.blankWidth, s.lineSpacing,
                  old.Layernumber);
      g.reserve(1);
      // When no new element can be had, the store is left untouched.
      if (g.newElement() < 0) return NAns::Handled;
      NDc* dc = &win_.dc();
      if (dc->rop() != NRop::Copy) dc->setRop(NRop::Copy);
      // The old text is painted white to remove it from the image before it is deleted. The
      // replacement fills the store's last element and is painted black.
      g.selectPen(dc, NColors::White);
      g.paintElement(dc, g.el(index));
      g.deleteElement(g.el(index));
      NElement& slot = g.lastElement();
      slot.assign(rec);
      // The edited text keeps the old one's layer.
      slot.Layernumber = old.Layernumber;
      slot.flags &= ~(TAGGED | UNDO);
      slot.flags |= VISIBLE;
      slot.unumC = g.nextP;
      g.touch();
      g.selectPen(dc, NColors::Black);
      g.paintElement(dc, slot);
      // An undo step is always closed, even when the dialog returned the text unchanged.
      g.newUndoStep();
      flush();
      // Runs the move handling again, so the text now under the mouse is highlighted for the next
      // edit.
      Action(NEv::MouseMove);
      return NAns::Handled;
    }
    case NEv::RightUp: return cancel(NAns::Back);
    case NEv::Erase: highlightNone(); return NAns::Handled;
    default: return NAns::Handled;
  }
}

// ---- change layer of the tagged elements (215), one-shot with the layer dialog

char NEdit::changeLayer(int event) {
  if (event != NEv::Select) return NAns::Return;
  NGraphic& g = win_.store();
  NToolHost& host = win_.host();
  // The tool is cleared before the dialog, so no edit tool stays active whichever way the dialog
  // ends.
  toolId = 0;
  state = 0;
  std::string name;
  NDrawWin& cad = win_.cad();
  cad.inputLocked = true;
  const bool ok = host.askLayer(LayerTitle, LayerLabel, name);
  cad.inputLocked = false;
  if (!ok) return NAns::Return;
  if (name.empty()) {
    refuse(MsgNoLayerName);
    return NAns::Return;
  }
  g.dragTagged(0.0f, 0.0f);
  const auto rev = g.revision();
  g.changeLayerTagged(&win_.dc(), name.c_str());
  // The layer list is refreshed only when some tagged element actually changed layer.
  if (closeStep(rev, MsgNothingTagged)) host.refreshLayers();
  g.clearDrag();
  win_.Repaint();
  return NAns::Return;
}
