/*
 * Builds the coordinate input bar: two toggle buttons and two number fields, with label icons
 * painted beside the fields. The toggles write the cartesian and absolute modes into the CAD
 * window and replay its mouse position, so the active tool writes its coordinates again. Keys in
 * the fields forward events to the CAD window's first four tool families. Every use of the CAD
 * window is skipped while the pointer to it is null.
 */
#include "draw/ninputwin.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "draw/ndrawwin.h"
#include "qtport/nuienv.h"
#include "shell/npointers.h"

NInputWin::NInputWin(NUiEnv& ui, NPointers& pointers, QWidget* parent)
    : NMenuWin(ui, parent, 0), ptr_(pointers) {
  struct B {
    int icon, tip, y;
  };
  // Button 0 toggles cartesian/polar and button 1 absolute/relative; they are stacked at y 3 and
  // 22.
  const B specs[2] = {{952, 57, 3}, {950, 56, 22}};
  for (int i = 0; i < 2; ++i) {
    buttons_[i] = new NButton(ui, this, i);
    buttons_[i]->setUp(specs[i].icon, specs[i].tip, -1, 0, NLay::Shown | NLay::Enabled);
    buttons_[i]->setGeometry(1, specs[i].y, 18, 18);
    buttons_[i]->setIconSize(QSize(16, 16));
    connect(buttons_[i], &QToolButton::clicked, this, [this, i] { buttonClicked(i); });
    extraButtons.push_back(buttons_[i]);
  }
  for (int i = 0; i < 2; ++i) {
    // The fields sit at y 4 and 23, the same 19-pixel pitch as the labels and frames in
    // paintEdges.
    auto* f = new NInp(this, this, 950 + i, QString(), 39, 4 + 19 * i, 54, 16,
                       NLay::Shown | NLay::Enabled | NLay::Framed);
    numberFields.push_back(f);
  }
}

void NInputWin::ShowLabels() {
  const bool cart = ptr_.cadWin ? ptr_.cadWin->cartesianInput : true;
  labels_[0] = cart ? 901 : 903;
  labels_[1] = cart ? 902 : 904;
  update();
}

void NInputWin::HideLabels() {
  // -1 marks a label as hidden, and paintEdges skips it.
  labels_[0] = labels_[1] = -1;
  update();
}

void NInputWin::SetCartesian(bool v) {
  if (ptr_.cadWin) ptr_.cadWin->cartesianInput = v;
  buttons_[0]->setIcon(v ? 952 : 953);
  // The labels are refreshed only while they are shown.
  if (labels_[0] != -1) ShowLabels();
}

void NInputWin::SetAbsolute(bool v) {
  if (ptr_.cadWin) ptr_.cadWin->absoluteInput = v;
  buttons_[1]->setIcon(v ? 951 : 950);
}

void NInputWin::buttonClicked(int index) {
  NDrawWin* cad = ptr_.cadWin;
  if (index == 0)
    SetCartesian(cad ? !cad->cartesianInput : false);
  else
    SetAbsolute(cad ? !cad->absoluteInput : true);
  // The active tool writes its coordinates again in the new form.
  if (cad) cad->mouseMovedTo(cad->mouseX, cad->mouseY);
}

void NInputWin::sendToTools(int event) {
  NDrawWin* cad = ptr_.cadWin;
  if (!cad) return;
  // NDraw, NZoom, NTag and NEdit: measuring and CAM tools do not follow typed values.
  for (int i = 0; i < 4; ++i) cad->family(i).Action(event);
}

void NInputWin::enterFields() {
  // The tools first follow the typed values as a move, focus returns to the main window, and only
  // then does 514 take the point.
  sendToTools(512);
  if (ptr_.focusMain) ptr_.focusMain();
  sendToTools(514);
}

void NInputWin::controlKey(QWidget* from, QKeyEvent* e) {
  NMenuWin::controlKey(from, e);
  // Keys that produce no text, apart from Tab and Backtab, stop here without telling the tools.
  if (e->text().isEmpty() && e->key() != Qt::Key_Tab && e->key() != Qt::Key_Backtab) return;
  sendToTools(512);
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    if (ptr_.focusMain)
      ptr_.focusMain();
    else if (QWidget* w = window())
      w->setFocus();
    sendToTools(514);
  }
}

void NInputWin::mouseReleaseEvent(QMouseEvent* e) {
  // A right click goes to the CAD window's rightUp and does not take focus.
  if (e->button() == Qt::RightButton) {
    if (ptr_.cadWin) ptr_.cadWin->rightUp();
    return;
  }
  setFocus();
  NMenuWin::mouseReleaseEvent(e);
}

void NInputWin::paintEdges(QPainter& p) {
  paintTopEdge(p);
  for (int i = 0; i < 2; ++i) {
    if (labels_[i] != -1) p.drawPixmap(22, 4 + 19 * i, ui_.icons.pixmap(labels_[i], 16));
    ui_.styles.frame3d(p, 21, 3 + 19 * i, 72, 17, 1, true);
  }
}
