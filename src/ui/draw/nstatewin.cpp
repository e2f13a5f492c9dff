/*
 * Lays out and paints the status window's five text slots and its progress bar, and redraws a slot
 * only when its text actually changed. The width splits into three columns and the height into two
 * rows. The main line fills the first column, with the bar over its lower half. Help one and two
 * share the second column, and the snap line and help three share the third. Main-line and
 * progress changes repaint at once, while help and snap changes are only scheduled.
 */
#include "draw/nstatewin.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include "qtport/nuienv.h"

NStateWin::NStateWin(NUiEnv& ui, QWidget* parent) : NMenuWin(ui, parent, 0) {
  if (parent) resize(parent->width(), 40);
  layoutSlots();
}

void NStateWin::layoutSlots() {
  const int W = width(), H = height();
  // E.g. 900 by 40 gives columns of 300 and rows of 20; each slot is inset 5 pixels on both sides.
  const int c = W / 3, h = H / 2;
  column_ = c;
  main_.move(QRect(5, 2, c - 10, H - 4));
  help1_.move(QRect(c + 5, 2, c - 10, h - 4));
  help2_.move(QRect(c + 5, h + 2, c - 10, h - 4));
  snap_.move(QRect(2 * c + 5, 2, c - 10, h - 4));
  help3_.move(QRect(2 * c + 5, h + 2, c - 10, h - 4));
  bar_.move(QRect(5, h, c - 10, h - 6));
}

void NStateWin::resizeEvent(QResizeEvent*) { layoutSlots(); }

// Only the four single-line slots are checked, not the word-wrapped main line. A text counts as
// cut when its width in font 0 exceeds the slot's width.
QString NStateWin::cutText(const QPoint& pos) const {
  const QFontMetrics metrics(ui_.styles.font(0));
  for (const NText* slot : {&help1_, &help2_, &snap_, &help3_})
    if (slot->rect().contains(pos) && !slot->text().isEmpty() &&
        metrics.horizontalAdvance(slot->text()) > slot->rect().width())
      return slot->text();
  return QString();
}

// A tool tip event is always consumed; when the text under the pointer fits, any shown tip is
// hidden.
bool NStateWin::event(QEvent* e) {
  if (e->type() != QEvent::ToolTip) return NMenuWin::event(e);
  auto* help = static_cast<QHelpEvent*>(e);
  const QString text = cutText(help->pos());
  if (text.isEmpty())
    QToolTip::hideText();
  else
    QToolTip::showText(help->globalPos(), text, this);
  return true;
}

// The area is one pixel larger than the slot on each side; now picks a synchronous repaint over a
// queued update.
void NStateWin::changed(NText& slot, bool now) {
  if (now)
    repaint(slot.rect().adjusted(-1, -1, 1, 1));
  else
    update(slot.rect().adjusted(-1, -1, 1, 1));
}

void NStateWin::SetMainText(const QString& text) {
  // Counted before the compare, so writing the same text again counts as a write even though
  // nothing repaints.
  ++mainWrites_;
  if (main_.setText(text)) changed(main_, true);
}

void NStateWin::SetMainMessage(int n) { SetMainText(ui_.msg(n)); }

void NStateWin::SetHelp1(int n) {
  if (help1_.setMessage(ui_, n)) changed(help1_, false);
}

void NStateWin::SetHelp1Text(const QString& text) {
  if (help1_.setText(text)) changed(help1_, true);
}

void NStateWin::SetHelp2(int n) {
  if (help2_.setMessage(ui_, n)) changed(help2_, false);
}

void NStateWin::SetHelp3(int n) {
  if (help3_.setMessage(ui_, n)) changed(help3_, false);
}

void NStateWin::SetSnapText(int n) {
  if (snap_.setMessage(ui_, n)) changed(snap_, false);
}

void NStateWin::ClearTexts() {
  SetHelp1(-1);
  SetHelp2(-1);
  SetHelp3(-1);
  SetMainText(QString());
  SetSnapText(-1);
}

void NStateWin::Progress(int percent, int n) {
  // percent 0 with n 0 does not start the bar; it only sets the bar to 0.
  if (percent == 0 && n != 0) {
    SetMainMessage(n);
    bar_.start();
    repaint(bar_.rect().adjusted(0, 0, 1, 1));
  } else {
    SetProgress(percent);
  }
}

void NStateWin::StartProgress(const QString& label) {
  SetMainText(label);
  bar_.start();
  repaint(bar_.rect().adjusted(0, 0, 1, 1));
}

void NStateWin::SetProgress(int percent) {
  if (bar_.set(percent)) repaint(bar_.rect());
}

void NStateWin::EndProgress() {
  SetMainText(QString());
  bar_.erase();
  repaint(bar_.rect().adjusted(0, 0, 1, 1));
}

void NStateWin::paintEdges(QPainter& p) {
  const int H = height(), c = column_;
  for (int x : {c, 2 * c, 3 * c - 3}) ui_.styles.etchedVertical(p, x, 4, H - 8);
  paintTopEdge(p);
  for (const NText* t : {&main_, &help1_, &help2_, &snap_, &help3_}) t->paint(p, ui_.styles);
  bar_.paint(p, ui_.styles);
}
