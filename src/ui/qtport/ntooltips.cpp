/*
 * Makes the settings' tooltip timing apply to the whole application. It installs a proxy style
 * that answers Qt's tooltip wake-up and fall-asleep hints with the configured delays. An
 * application-wide event filter shows each widget's tooltip itself, so that it stays for the
 * configured time.
 */
#include "qtport/ntooltips.h"

#include <QApplication>
#include <QHelpEvent>
#include <QProxyStyle>
#include <QToolTip>
#include <QWidget>

namespace {
class TipStyle : public QProxyStyle {
 public:
  TipStyle(int initial, int reshow) : initial_(initial), reshow_(reshow) {}
  // Only the two tooltip hints are answered here. Every other hint goes to the base style.
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* ret) const override {
    if (hint == SH_ToolTip_WakeUpDelay) return initial_;
    if (hint == SH_ToolTip_FallAsleepDelay) return reshow_;
    return QProxyStyle::styleHint(hint, option, widget, ret);
  }

 private:
  int initial_, reshow_;
};
}  // namespace

NToolTips::NToolTips(int autoPop, int initial, int reshow) : autoPop_(autoPop) {
  // Without a QApplication nothing is installed, so the destructor has nothing to remove either.
  if (!qApp) return;
  QApplication::setStyle(new TipStyle(std::max(0, initial), std::max(0, reshow)));
  qApp->installEventFilter(this);
}

NToolTips::~NToolTips() {
  if (qApp) qApp->removeEventFilter(this);
}

bool NToolTips::eventFilter(QObject* watched, QEvent* event) {
  // An AutoPop of zero or below leaves tooltips to Qt's default handling.
  if (event->type() != QEvent::ToolTip || autoPop_ <= 0) return false;
  auto* w = qobject_cast<QWidget*>(watched);
  if (!w || w->toolTip().isEmpty()) return false;
  auto* help = static_cast<QHelpEvent*>(event);
  QToolTip::showText(help->globalPos(), w->toolTip(), w, QRect(), autoPop_);
  // Returning true consumes the event, so Qt does not show the same tip a second time.
  return true;
}
