/*
 * Provides the panel base: bounds-checked access to the number fields, radio boxes and button
 * lists that subclasses fill, placement of the icon grid, and mouse movement and right-button
 * releases forwarded to the owner's callbacks. Tab between number fields arrives through
 * controlKey from the fields themselves, and the focus moves only to fields that are shown and
 * enabled.
 */
#include "dialogs/nmenuwin.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "dialogs/nnumbers.h"
#include "qtport/nuienv.h"

NMenuWin::NMenuWin(NUiEnv& ui, QWidget* parent, int panelId)
    : QWidget(parent), ui_(ui), panelId_(panelId) {
  setGeometry(0, 0, 100, 200);
  setMouseTracking(true);
}

double NMenuWin::NumberValue(int i, double def) const {
  // A null entry also gives def.
  if (i < 0 || i >= static_cast<int>(numberFields.size()) || !numberFields[i]) return def;
  return numberFields[static_cast<std::size_t>(i)]->value();
}

void NMenuWin::SetNumber(int i, double v) {
  // Values at or above NoValue, the empty marker, are never written into a field.
  if (v >= NoValue || i < 0 || i >= static_cast<int>(numberFields.size())) return;
  numberFields[static_cast<std::size_t>(i)]->setValue(v);
}

void NMenuWin::ClearNumber(int i) {
  if (i < 0 || i >= static_cast<int>(numberFields.size())) return;
  numberFields[static_cast<std::size_t>(i)]->clear();
}

void NMenuWin::ClearNumbers() {
  // Unlike the indexed calls, this has no bounds to check.
  for (NInp* f : numberFields) f->clear();
}

void NMenuWin::DisableButtons() {
  for (NButton* b : gridButtons) b->disableButton();
  for (NButton* b : extraButtons) b->disableButton();
  update();
}

void NMenuWin::EnableButtons() {
  for (NButton* b : gridButtons) b->enableButton();
  for (NButton* b : extraButtons) b->enableButton();
  update();
}

bool NMenuWin::IsChecked(int i) const {
  if (i < 0 || i >= static_cast<int>(optionBoxes.size())) return false;
  return optionBoxes[static_cast<std::size_t>(i)]->isChecked();
}

void NMenuWin::Check(int i) {
  if (i < 0 || i >= static_cast<int>(optionBoxes.size())) return;
  NRadioBut* marked = optionBoxes[static_cast<std::size_t>(i)];
  // The button is marked first, then the others of its group are unmarked.
  marked->setChecked(true);
  for (NRadioBut* r : optionBoxes)
    if (r != marked && r->group() == marked->group()) r->setChecked(false);
}

void NMenuWin::LayoutButtons() {
  const int n = static_cast<int>(gridButtons.size());
  // The layout string is indexed below, so it must hold at least one character.
  if (n == 0 || layout.empty()) return;
  std::size_t k = 0;
  // k stops at the last character, which therefore repeats for every later row or column.
  auto advance = [&] {
    if (k + 1 < layout.size()) ++k;
  };
  int b = 0;
  int y = originY;
  for (int r = 0; r < rows; ++r) {
    if (!horizontal) {
      // An 'S' consumes itself and the next character: with layout "xSx" and three rows, row 0
      // reads 'x', row 1 reads 'S' and gets the gap, and row 2 reads the repeated final 'x'.
      if (layout[k] == 'S') {
        y += separatorGap;
        advance();
      }
      advance();
    }
    int x = originX;
    for (int c = 0; c < columns; ++c) {
      if (horizontal) {
        if (layout[k] == 'S') {
          x += separatorGap;
          advance();
        }
        advance();
      }
      gridButtons[static_cast<std::size_t>(b)]->place(x, y, x + buttonSize, y + buttonSize);
      // b stops at n - 1, so cells beyond the buttons place the last button again, and the last
      // placement wins.
      if (b < n - 1) ++b;
      x += buttonSize + buttonGap;
    }
    // y advances after each row in horizontal mode too.
    y += buttonSize + buttonGap;
  }
}

void NMenuWin::ClearHover() {
  for (NButton* b : gridButtons) b->flags &= ~NLay::Hot;
  for (NButton* b : extraButtons) b->flags &= ~NLay::Hot;
}

void NMenuWin::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), ui_.styles.face());
  paintEdges(p);
}

void NMenuWin::paintTopEdge(QPainter& p) {
  p.setPen(ui_.styles.shadow());
  p.drawLine(0, 0, width() - 1, 0);
  p.setPen(ui_.styles.highlight());
  p.drawLine(0, 1, width() - 1, 1);
}

void NMenuWin::mouseMoveEvent(QMouseEvent* e) {
  // The owner is told before the default handling runs.
  if (onHover) onHover(this);
  QWidget::mouseMoveEvent(e);
}

void NMenuWin::mouseReleaseEvent(QMouseEvent* e) {
  // A right-button release is consumed when a callback is set; otherwise it falls to QWidget.
  if (e->button() == Qt::RightButton && onRightClick) {
    onRightClick();
    return;
  }
  QWidget::mouseReleaseEvent(e);
}

void NMenuWin::controlMouseMove(QWidget*) {
  // Controls report their own mouse moves, so hovering over a button counts as hovering over the
  // panel.
  if (onHover) onHover(this);
}

void NMenuWin::moveFieldFocus(QWidget* from, bool forward) {
  const int n = static_cast<int>(numberFields.size());
  if (n == 0) return;
  // -1 when from is not a number field, so forward starts at field 0 and backward at the last
  // field.
  int i = -1;
  for (int k = 0; k < n; ++k)
    if (numberFields[static_cast<std::size_t>(k)] == from) i = k;
  for (int step = 0; step < n; ++step) {
    i = forward ? (i + 1) % n : (i <= 0 ? n - 1 : i - 1);
    NInp* f = numberFields[static_cast<std::size_t>(i)];
    if ((f->flags & NLay::Shown) && f->isEnabled()) {
      f->setFocus(Qt::TabFocusReason);
      f->selectAll();
      return;
    }
  }
}

void NMenuWin::controlKey(QWidget* from, QKeyEvent* e) {
  // Other keys are ignored here.
  if (e->key() == Qt::Key_Tab)
    moveFieldFocus(from, true);
  else if (e->key() == Qt::Key_Backtab)
    moveFieldFocus(from, false);
}
