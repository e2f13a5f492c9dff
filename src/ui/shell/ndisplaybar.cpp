/*
 * Builds the display bar for one side, chosen by panelId: six buttons on CAD, five on CAM, three
 * check boxes and a speed slider. Buttons and boxes act on that side's drawing window through
 * NPointers. Boxes set or clear bits in the store's paintOptions and repaint. Buttons redraw
 * slowly, simulate, toggle the info or layer window through the client's callbacks, or open the
 * external editor.
 */
#include "shell/ndisplaybar.h"

#include <QPainter>
#include <QSlider>

#include "draw/ndrawwin.h"
#include "draw/ninfowin.h"
#include "qtport/nuienv.h"
#include "shell/npointers.h"

namespace {
struct BarButton {
  int icon, tip;
};
// Each entry pairs an icon with a tooltip message, in the order of the Button enum. The CAM side
// leaves out the last entry, which is the layer switch.
constexpr BarButton kButtons[] = {{4101, 239}, {4102, 240}, {4103, 241},
                                  {120, 273},  {130, 274},  {1500, 25}};
constexpr int kBoxIcons[] = {4104, 4105, 4106}, kBoxTips[] = {326, 327, 328};
}  // namespace

NMenu4::NMenu4(NUiEnv& ui, NPointers& pointers, QWidget* parent, int panelId)
    : NMenuWin(ui, parent, panelId), ptr_(pointers) {
  columns = 3;
  rows = 2;
  buttonSize = 24;
  separatorGap = 0;
  buttonGap = 2;
  originX = 2;
  originY = 3;
  horizontal = false;
  layout = "BBBBBB";
  const int count = cadSide() ? 6 : 5;
  // 32 buttons with ids 850 and up are always created. Those past the side's count get no icon and
  // no Shown flag.
  for (int i = 0; i < 32; ++i) {
    auto* b = new NButton(ui, this, 850 + i);
    if (i < count)
      b->setUp(kButtons[i].icon, kButtons[i].tip, -1, 0, NLay::Shown | NLay::Enabled);
    else
      b->setUp(-1, -1, -1, 0, 0);
    connect(b, &QToolButton::clicked, this, [this, i] {
      // Focus goes back to the main window first, so keys keep reaching the drawing after a click.
      if (ptr_.focusMain) ptr_.focusMain();
      press(static_cast<Button>(i));
    });
    gridButtons.push_back(b);
  }
  // The info and layer buttons stay down while their window is shown.
  gridButtons[Info]->setLatched(false);
  if (cadSide()) gridButtons[Layers]->setLatched(true);
  for (int i = 0; i < 3; ++i)
    checkBoxes.push_back(new NCheckBox(ui, this, this, 750 + i, 85, 4 + 18 * i, 35, 13,
                                       kBoxIcons[i], kBoxTips[i], NLay::Shown | NLay::Enabled));
  label_ = new NStatic(this, 901, ui.msg(244), 135, 5, 60, 17, 0);
  slider_ = new QSlider(Qt::Horizontal, this);
  slider_->setObjectName(QStringLiteral("speed"));
  slider_->setGeometry(130, 25, 110, 30);
  slider_->setRange(0, 100);
  slider_->setTickInterval(10);
  slider_->setTickPosition(QSlider::TicksBelow);
  slider_->setValue(100);
  slider_->setToolTip(ui.msg(329));
  slider_->setFocusPolicy(Qt::NoFocus);
  LayoutButtons();
}

NDrawWin* NMenu4::window() const { return cadSide() ? ptr_.cadWin : ptr_.camWin; }

// The slider's right end means no delay. For example, a slider at 30 gives 70.
int NMenu4::SimulationSpeed() const { return 100 - slider_->value(); }

bool NMenu4::boxChecked(Box b) const { return checkBoxes[static_cast<std::size_t>(b)]->isChecked(); }

void NMenu4::flip(Box b) {
  NCheckBox* box = checkBoxes[static_cast<std::size_t>(b)];
  box->setChecked(!box->isChecked());
  controlChanged(box->id);
}

void NMenu4::controlChanged(int id) {
  // Only the three boxes, ids 750 to 752, are handled. Their offset from 750 indexes both
  // checkBoxes and BoxBits.
  if (id < 750 || id > 752) return;
  NDrawWin* w = window();
  if (!w) return;
  const std::uint32_t bit = BoxBits[id - 750];
  if (checkBoxes[static_cast<std::size_t>(id - 750)]->isChecked())
    w->store().paintOptions |= bit;
  else
    w->store().paintOptions &= ~bit;
  w->RepaintAll(0, false);
}

void NMenu4::repaintSlowly() {
  NDrawWin* w = window();
  if (!w) return;
  // Inside a running pass only the option changes: the pass reads it for every element.
  if (w->store().painting) return;
  w->RepaintAll(0, true);
}

void NMenu4::press(Button b) {
  NDrawWin* w = window();
  if (!w) return;
  NGraphic& g = w->store();
  switch (b) {
    case SlowRedraw:
      // The redraw and simulate buttons differ only in whether the simulate bit is set before the
      // slow repaint.
      g.paintOptions &= ~SimulateBit;
      repaintSlowly();
      break;
    case Simulate:
      g.paintOptions |= SimulateBit;
      repaintSlowly();
      break;
    case RedrawSlowly: repaintSlowly(); break;
    case Info: {
      NButton* button = gridButtons[Info];
      // The new state is the opposite of the button's current Down flag. The button's latch and
      // the client's window follow that state.
      const bool on = !(button->flags & NLay::Down);
      if (on) {
        NInfoWin* info = cadSide() ? ptr_.infoCad : ptr_.infoCam;
        if (info) info->ShowStore(g);
      } else if (cadSide()) {
        w->EraseOverlays();
      }
      button->setLatched(on);
      if (onInfo) onInfo(cadSide(), on);
      break;
    }
    case Editor: ui_.env.msg.openInEditor(g.fileName); break;
    case Layers: {
      // The CAM bar has no layer button, so a press there does nothing.
      if (!cadSide()) break;
      NButton* button = gridButtons[Layers];
      const bool on = !(button->flags & NLay::Down);
      button->setLatched(on);
      if (onLayers) onLayers(on);
      break;
    }
  }
}

void NMenu4::paintEdges(QPainter& p) {
  const int W = width(), H = height();
  const NStyles& s = ui_.styles;
  paintTopEdge(p);
  p.setPen(s.highlight());
  p.drawLine(0, 0, 0, H - 1);
  // The right-hand shadow line is drawn only on the CAD bar, and only while CAM mode is shown,
  // where it borders the separator.
  if (cadSide() && camModeShown && camModeShown()) {
    p.setPen(s.shadow());
    p.drawLine(W - 1, 0, W - 1, H - 1);
  }
  s.etchedVertical(p, 125, 4, H - 8);
}
