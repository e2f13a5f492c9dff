/*
 * Paints the owner-drawn text slot and progress bar into a painter the owner supplies; the setters
 * return whether anything visible changed, so the owner repaints only then.
 */
#include "dialogs/npseudo.h"

#include <QPainter>
#include <algorithm>

#include "dialogs/nstyles.h"
#include "qtport/nuienv.h"

bool NText::setText(const QString& text) {
  // The text is cut to capacity before the comparison, so a longer text whose first capacity
  // characters match the current one returns false.
  const QString cut = text.left(capacity_);
  if (cut == text_) return false;
  text_ = cut;
  return true;
}

bool NText::setMessage(const NUiEnv& ui, int n) {
  message_ = n > 0 ? n : -1;
  return setText(n > 0 ? ui.msg(n) : QString());
}

void NText::paint(QPainter& p, const NStyles& styles) const {
  if (text_.isEmpty()) return;
  p.setFont(styles.font(fontKind_));
  p.setPen(styles.text());
  const int flags = (format_ & WordBreak) ? (Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop)
                                          : (Qt::AlignLeft | Qt::AlignVCenter);
  QString shown = text_;
  // Single-line text is cut with an ellipsis to the rectangle width; word-broken text wraps
  // instead.
  if (!(format_ & WordBreak))
    shown = p.fontMetrics().elidedText(text_, Qt::ElideRight, rect_.width());
  p.drawText(rect_, flags, shown);
}

void NProgress::start() {
  active_ = true;
  end_ = shown_ = rect_.left() + 2;
}

bool NProgress::set(int percent) {
  if (!active_) return false;
  const int l = rect_.left(), r = rect_.left() + rect_.width();
  // With left 10 and width 104, r is 114 and 50 percent gives 12 + 100 * 0.5 = 62.
  const int e = l + 2 + static_cast<int>((r - l - 4) * 0.01 * percent);
  // Values whose end would pass the right edge are refused.
  if (e == end_ || e > r) return false;
  end_ = e;
  // end_ follows even smaller values, while shown_ only ever grows.
  if (e <= shown_) return false;
  shown_ = e;
  return true;
}

void NProgress::paint(QPainter& p, const NStyles& styles) const {
  if (!active_) return;
  const QRect r = rect_;
  p.fillRect(r, styles.face());
  styles.frame3d(p, r.x(), r.y(), r.width(), r.height(), 1, true);
  if (shown_ > r.left() + 2) {
    // The fill starts 2 pixels inside the frame and stops 2 pixels short of its top and bottom.
    const QRect fill(r.left() + 2, r.top() + 2, shown_ - r.left() - 2, r.height() - 4);
    p.fillRect(fill, styles.accent());
  }
}
