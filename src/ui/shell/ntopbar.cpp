/*
 * Runs the bar above the drawing: mode 0 shows seven file command buttons, and the other modes
 * show a tool's labelled number fields, option boxes and, in mode 8, two toggle buttons. ShowMode
 * sets up the grid buttons each time but the slot controls only with relayout. Clicks and keys
 * then either call onCommand or broadcast a mouse move (on Enter also a left-button release) to
 * the drawing window's tools, which read the fields, boxes and toggles back.
 */
#include "shell/ntopbar.h"

#include <QKeyEvent>
#include <QPainter>

#include "draw/nactionbase.h"
#include "draw/ndrawwin.h"
#include "qtport/nuienv.h"
#include "shell/npointers.h"

namespace {
struct ModeButton {
  int icon, tip;
  NMenu2::Command command;
};
// Entry i belongs to grid button i: the click handler and ShowMode both index this table by the
// button's position.
constexpr ModeButton kFileButtons[] = {
    {201, 11, NMenu2::New},           {202, 12, NMenu2::Open}, {203, 13, NMenu2::SaveAs},
    {301, 14, NMenu2::PrintPreview},  {300, 15, NMenu2::Print}, {360, 351, NMenu2::Options},
    {351, 332, NMenu2::Help},
};
// The option boxes of the modes: icon and tooltip of boxes 0, 1, 2.
struct Option {
  int icon, tip;
};
constexpr int kToggleOff = 4014, kToggleOn = 4013;
}  // namespace

NMenu2::NMenu2(NUiEnv& ui, NPointers& pointers, QWidget* parent)
    : NMenuWin(ui, parent, 0), ptr_(pointers) {
  columns = 10;
  rows = 1;
  buttonSize = 25;
  separatorGap = 4;
  originX = 5;
  originY = 5;
  horizontal = true;
  levelCount = 64;
  // Grid buttons take ids 300 and up. The slot controls take 150+i (fields), 200+i (boxes, which
  // controlChanged maps back) and 2000+i (labels).
  for (int i = 0; i < Buttons; ++i) {
    auto* b = new NButton(ui, this, 300 + i);
    b->setUp(-1, -1, -1, 0, 0);
    connect(b, &QToolButton::clicked, this, [this, i] {
      if (ptr_.focusMain) ptr_.focusMain();
      if (level == 0 && i < static_cast<int>(std::size(kFileButtons)) && onCommand)
        onCommand(kFileButtons[i].command);
      // In mode 8, buttons 3 and 4 flip toggles_[0] and toggles_[1]. Icon and latch follow, and a
      // mouse move lets the tool redraw its preview.
      if (level == 8 && (i == 3 || i == 4)) {
        toggles_[i - 3] = !toggles_[i - 3];
        gridButtons[static_cast<std::size_t>(i)]->setIcon(toggles_[i - 3] ? kToggleOn : kToggleOff);
        gridButtons[static_cast<std::size_t>(i)]->setLatched(toggles_[i - 3]);
        sendToTools(NEv::MouseMove);
      }
    });
    gridButtons.push_back(b);
  }
  for (int i = 0; i < Slots; ++i) {
    // Slot i is 54 pixels along: slot 2's label starts at x 112, its field at 116 and its box at
    // 114.
    labels_[i] = new NStatic(this, 2000 + i, QString(), 4 + 54 * i, 4, 52, 10, 0);
    QFont f = labels_[i]->font();
    f.setPixelSize(9);
    labels_[i]->setFont(f);
    numberFields.push_back(new NInp(this, this, 150 + i, QString(), 8 + 54 * i, 15, 30, 17,
                                    NLay::Shown));
    optionBoxes.push_back(new NRadioBut(ui, this, this, 200 + i, 6 + 54 * i, 10, 46, 18, -1, -1,
                                        NLay::Shown, 1));
  }
  ShowMode(0, true);
}

void NMenu2::hideSlots() {
  for (int i = 0; i < Slots; ++i) {
    labels_[i]->hide();
    numberFields[static_cast<std::size_t>(i)]->hide();
    optionBoxes[static_cast<std::size_t>(i)]->hide();
    separators_[i] = false;
  }
}

void NMenu2::showSlot(int i, bool field, int labelMessage, int tip) {
  if (field) {
    NInp* f = numberFields[static_cast<std::size_t>(i)];
    f->setToolTip(tip >= 0 ? ui_.msg(tip) : QString());
    f->show();
  }
  if (labelMessage >= 0) {
    labels_[i]->setText(ui_.msg(labelMessage));
    labels_[i]->show();
  }
}

void NMenu2::ShowMode(int mode, bool relayout) {
  for (NButton* b : gridButtons) {
    b->setUp(-1, -1, -1, 0, 0);
    b->setCheckable(false);
  }
  level = mode;
  layout.clear();
  auto box = [this](int i, int icon, int tip) {
    NRadioBut* r = optionBoxes[static_cast<std::size_t>(i)];
    r->setIcon(ui_.icons.icon(icon));
    r->setIconSize(QSize(18, 18));
    r->setToolTip(ui_.msg(tip));
    r->show();
  };
  // Without relayout the slot controls of the earlier mode stay as they are, so modes 1 to 6 then
  // only clear the grid buttons.
  if (relayout) hideSlots();
  switch (mode) {
    case 0:
      layout = "BBBSBBSBSB";
      for (std::size_t i = 0; i < std::size(kFileButtons); ++i) {
        const ModeButton& m = kFileButtons[i];
        std::uint32_t state = NLay::Shown | NLay::Enabled;
        // With no commandEnabled, every command is enabled.
        if (commandEnabled && !commandEnabled(m.command)) state = NLay::Shown | NLay::Disabled;
        gridButtons[i]->setUp(m.icon, m.tip, -1, 0, state);
      }
      break;
    case 1:
      if (!relayout) break;
      box(0, 1200, 318);
      box(1, 1201, 317);
      showSeparator(1);
      break;
    case 2:
    case 3:
    case 4:
      if (!relayout) break;
      // Mode 2 shows label 186 with tooltip 325. Mode 3 shows label 189 and mode 4 label 198, both
      // without a tooltip.
      showSlot(0, true, mode == 2 ? 186 : mode == 3 ? 189 : 198, mode == 2 ? 325 : -1);
      showSeparator(0);
      break;
    case 5:
      if (!relayout) break;
      box(0, 1202, 319);
      box(1, 1203, 320);
      showSeparator(1);
      showSlot(2, true, 186, -1);
      showSeparator(2);
      break;
    case 6:
      if (!relayout) break;
      box(0, 1204, 319);
      box(1, 1205, 321);
      showSeparator(1);
      showSlot(2, true, 187, -1);
      showSlot(3, true, 188, -1);
      showSeparator(2);
      showSeparator(3);
      break;
    // The toggles are set up and placed by hand even without relayout, so their icons follow
    // toggles_. Button 3 goes to x 202..215 and button 4 to 256..269.
    case 8:
      layout = "BBBSBB";
      for (int i = 0; i < 2; ++i) {
        gridButtons[static_cast<std::size_t>(3 + i)]->setUp(
            toggles_[i] ? kToggleOn : kToggleOff, -1, -1, 0, NLay::Shown | NLay::Enabled);
        gridButtons[static_cast<std::size_t>(3 + i)]->setLatched(toggles_[i]);
        const int x = 40 + 54 * (3 + i);
        gridButtons[static_cast<std::size_t>(3 + i)]->place(x, 14, x + 13, 32);
      }
      if (!relayout) break;
      box(0, 1206, 322);
      box(1, 1207, 323);
      box(2, 1208, 324);
      showSeparator(2);
      showSlot(3, true, 198, -1);
      showSlot(4, true, 186, -1);
      showSlot(5, true, 312, -1);
      showSeparator(5);
      break;
    default: break;
  }
  if (!relayout) return;
  // Mode 8 skips LayoutButtons, so the places set above for the toggles are kept.
  if (mode != 8) LayoutButtons();
  update();
}

void NMenu2::ChooseOption(int i) {
  // A hidden box is ignored, so only the options of the mode shown can be chosen.
  if (i < 0 || i >= Slots || optionBoxes[static_cast<std::size_t>(i)]->isHidden()) return;
  Check(i);
  // The tool's preview follows the new choice.
  sendToTools(NEv::MouseMove);
}

void NMenu2::controlChanged(int id) {
  if (id >= 200 && id < 200 + Slots) ChooseOption(id - 200);
}

void NMenu2::sendToTools(int event) {
  if (ptr_.cadWin) ptr_.cadWin->broadcast(event);
}

void NMenu2::controlKey(QWidget* from, QKeyEvent* e) {
  NMenuWin::controlKey(from, e);
  // Keys without text, other than Tab and Backtab (arrows, Shift), reach only the base class and
  // send the tools nothing.
  if (e->text().isEmpty() && e->key() != Qt::Key_Tab && e->key() != Qt::Key_Backtab) return;
  // The tool follows the value being typed; Enter confirms it like a click.
  sendToTools(NEv::MouseMove);
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    if (ptr_.focusMain) ptr_.focusMain();
    sendToTools(NEv::LeftUp);
  }
}

void NMenu2::paintEdges(QPainter& p) {
  const int W = width(), H = height();
  paintTopEdge(p);
  p.setPen(ui_.styles.shadow());
  p.drawLine(0, H - 1, W - 1, H - 1);
  p.setPen(ui_.styles.highlight());
  p.drawLine(0, 0, 0, H - 1);
  // Slot i's separator sits at x 56 + 54i, at the right end of its label: 56 for slot 0, 110 for
  // slot 1.
  for (int i = 0; i < Slots; ++i)
    if (separators_[i]) ui_.styles.etchedVertical(p, 56 + 54 * i, 4, 27);
}
