// Tooltip timing from the settings (section ToolTip): AutoPop is how long a tip stays, Initial
// the delay before it shows, Reshow the delay while moving from one tip to the next. All in
// milliseconds; applies to the whole application while the object lives.
#pragma once
#include <QObject>

class NToolTips : public QObject {
 public:
  NToolTips(int autoPop, int initial, int reshow);
  ~NToolTips() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int autoPop_;
};
