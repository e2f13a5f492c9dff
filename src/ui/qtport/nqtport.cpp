#include "qtport/nqtport.h"

#include <QTimer>

#include <QApplication>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>

#include "draw/ndrawwin.h"
#include "draw/nstatewin.h"
#include "qtport/nqt.h"
#include "settings/nenv.h"

// Remembers Escape presses. While a long operation polls, it also swallows every other input
// event, so that no command can start inside the running one.
class NQtPort::EscapeWatch final : public QObject {
 public:
  EscapeWatch() {
    if (qApp) qApp->installEventFilter(this);
    clock_.start();
  }
  ~EscapeWatch() override {
    if (qApp) qApp->removeEventFilter(this);
  }

  // Handles waiting events (paints, timers) but drops user input; true when that took place
  // (at most every 30 ms: a sort that polls per element asks far more often than a screen
  // changes or a user presses a key).
  bool handleEvents() {
    if (clock_.elapsed() < 30) return false;
    clock_.restart();
    polling_ = true;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    polling_ = false;
    return true;
  }

  bool poll() {
    handleEvents();
    const bool pressed = pressed_;
    pressed_ = false;
    return pressed;
  }

  // While polling, mouse input for this widget and its children is handled, not dropped (the
  // display bar during a simulation); delivered() tells whether any was.
  void setPassThrough(QWidget* w) {
    passThrough_ = w;
    delivered_ = false;
  }
  bool delivered() const { return delivered_; }
  bool takePressed() {
    const bool p = pressed_;
    pressed_ = false;
    return p;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type t = event->type();
    if (t == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
      pressed_ = true;
    if (!polling_) return false;
    if (passThrough_ && watched->isWidgetType()) {
      auto* w = static_cast<QWidget*>(watched);
      const bool mouse = t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease ||
                         t == QEvent::MouseMove;
      if (mouse && (w == passThrough_ || passThrough_->isAncestorOf(w))) {
        delivered_ = true;
        return false;
      }
    }
    switch (t) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::Shortcut:
      case QEvent::ShortcutOverride:
      case QEvent::Drop:
      case QEvent::Close:
        return true;
      default:
        return false;
    }
  }

 private:
  QElapsedTimer clock_;
  bool polling_ = false;
  bool pressed_ = false;
  QWidget* passThrough_ = nullptr;
  bool delivered_ = false;
};

NQtPort::NQtPort() : escape_(std::make_unique<EscapeWatch>()) {}

NQtPort::~NQtPort() {
  while (busyDepth_ > 0) setBusy(false);
  delete childWatch_;
}

bool NQtPort::startProgram(const std::string& program, const std::string& argument) {
  if (!NPort::startProgram(program, argument)) return false;
  watchChildren();
  return true;
}

bool NQtPort::startCommand(const std::vector<std::string>& command) {
  if (!NPort::startCommand(command)) return false;
  watchChildren();
  return true;
}

void NQtPort::watchChildren() {
  if (!childWatch_) {
    childWatch_ = new QTimer;
    childWatch_->setInterval(250);
    QObject::connect(childWatch_, &QTimer::timeout, [this] {
      for (const EndedProgram& p : reapPrograms())
        if (env_) env_->msg.reportNotOpened(p.argument);
      if (runningPrograms() == 0) childWatch_->stop();
    });
  }
  childWatch_->start();
}

void NQtPort::progressStart(std::string_view label) {
  if (status_) status_->StartProgress(fromUtf8(label));
}

void NQtPort::progressSet(int percent) {
  if (status_) status_->SetProgress(percent);
}

void NQtPort::progressEnd() {
  if (status_) status_->EndProgress();
}

void NQtPort::statusText(std::string_view text) {
  if (status_) status_->SetMainText(fromUtf8(text));
}

void NQtPort::hint(std::string_view text) {
  // The hint line is the first help line: the tool's coordinates in the main line do not
  // overwrite it.
  if (status_) status_->SetHelp1Text(fromUtf8(text));
  if (hintHook) hintHook(text);
}

std::optional<NDialogAnswer> NQtPort::takeAnswer() {
  if (answers.empty()) return std::nullopt;
  NDialogAnswer a = std::move(answers.front());
  answers.pop_front();
  return a;
}

int NQtPort::messageBox(std::string_view text, std::string_view caption, int type) {
  ++boxCount_;
  if (boxHook) return boxHook(text, caption, type);
  if (scripted) {
    // A box of a script run: told on standard error, answered from the queue or by default.
    std::string shown(text);
    for (char& c : shown)
      if (c == '\n') c = ' ';
    note("box: " + shown);
    const auto a = takeAnswer();
    if (!a) return defaultAnswer(type);
    switch (NBox::buttons(type)) {
      case NBox::OkCancel: return a->ok ? NBox::AnsOk : NBox::AnsCancel;
      case NBox::YesNo: return a->ok ? NBox::AnsYes : NBox::AnsNo;
      case NBox::YesNoCancel: return a->ok ? NBox::AnsYes : NBox::AnsCancel;
      case NBox::RetryCancel: return a->ok ? 4 : NBox::AnsCancel;  // 4: retry
      default: return NBox::AnsOk;
    }
  }
  QMessageBox::StandardButtons buttons;
  QMessageBox::StandardButton first = QMessageBox::Ok, escape = QMessageBox::Ok;
  switch (NBox::buttons(type)) {
    case NBox::OkCancel:
      buttons = QMessageBox::Ok | QMessageBox::Cancel;
      escape = QMessageBox::Cancel;
      break;
    case NBox::YesNoCancel:
      buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
      first = QMessageBox::Yes;
      escape = QMessageBox::Cancel;
      break;
    case NBox::YesNo:
      buttons = QMessageBox::Yes | QMessageBox::No;
      first = QMessageBox::Yes;
      escape = QMessageBox::No;
      break;
    case NBox::RetryCancel:
      buttons = QMessageBox::Retry | QMessageBox::Cancel;
      first = QMessageBox::Retry;
      escape = QMessageBox::Cancel;
      break;
    default:
      buttons = QMessageBox::Ok;
      break;
  }
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  switch (type & 0xF0) {
    case NBox::IconError: icon = QMessageBox::Critical; break;
    case NBox::IconQuestion: icon = QMessageBox::Question; break;
    case NBox::IconWarning: icon = QMessageBox::Warning; break;
    case NBox::IconInfo: icon = QMessageBox::Information; break;
    default: break;
  }
  QString title = fromUtf8(caption);
  if (title.isEmpty()) title = QStringLiteral("Millvane");
  QMessageBox box(icon, title, fromUtf8(text), buttons, parent_);
  box.setDefaultButton(first);
  box.setEscapeButton(escape);
  // A box asked during a busy operation must show the normal arrow.
  const bool busy = busyDepth_ > 0;
  if (busy) QApplication::setOverrideCursor(Qt::ArrowCursor);
  const int answer = box.exec();
  if (busy) QApplication::restoreOverrideCursor();
  switch (answer) {
    case QMessageBox::Ok: return NBox::AnsOk;
    case QMessageBox::Cancel: return NBox::AnsCancel;
    case QMessageBox::Yes: return NBox::AnsYes;
    case QMessageBox::No: return NBox::AnsNo;
    case QMessageBox::Retry: return 4;
    default: return NBox::AnsCancel;
  }
}

bool NQtPort::textDialog(int titleMessage, NTextSettings& settings) {
  if (!textHook && textDialogRunner) {
    // The dialog answers a script by itself; a person needs the arrow, not the busy cursor.
    const bool busy = busyDepth_ > 0 && !scripted;
    if (busy) QApplication::setOverrideCursor(Qt::ArrowCursor);
    const bool ok = textDialogRunner(titleMessage, settings);
    if (busy) QApplication::restoreOverrideCursor();
    return ok;
  }
  if (!textHook && scripted) {
    const auto a = takeAnswer();
    if (!a) {
      note("text dialog cancelled: the script gave no answer");
      return false;
    }
    if (!a->ok) return false;
    if (!a->values.empty()) {
      std::string t = a->values[0];
      std::string crlf;
      for (char c : t) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
      settings.text = crlf;
    }
    return true;
  }
  if (textHook) return textHook(titleMessage, settings);
  QString title = env_ ? fromUtf8(env_->msg.str(titleMessage)) : QString();
  if (title.isEmpty()) title = QStringLiteral("Millvane");
  QString text = fromLatin1(settings.text);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  bool ok = false;
  const bool busy = busyDepth_ > 0;
  if (busy) QApplication::setOverrideCursor(Qt::ArrowCursor);
  QString result = QInputDialog::getMultiLineText(parent_, title, QString(), text, &ok);
  if (busy) QApplication::restoreOverrideCursor();
  if (!ok) return false;
  result.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  settings.text = toLatin1(result);
  return true;
}

bool NQtPort::escapePressed() { return escape_->poll(); }

void NQtPort::setDrawWindow(int role, NDrawWin* win) {
  if (role >= 1 && role <= 2) windows_[role] = win;
}

void NQtPort::setSpeedControl(int role, std::function<int()> speed, QWidget* bar) {
  if (role < 1 || role > 2) return;
  speeds_[role] = std::move(speed);
  bars_[role] = bar;
}

void NQtPort::readPaintDelay(int role, int& paintDelay) {
  if (role < 1 || role > 2) return;
  // A pass begins: the speed control holds again.
  stopped_[role] = false;
  if (speeds_[role]) paintDelay = speeds_[role]();
}

bool NQtPort::simulationPoll(int role, int& paintDelay) {
  NDrawWin* win = role >= 1 && role <= 2 ? windows_[role] : nullptr;
  // Only the display bar of the simulated side takes input meanwhile; Escape ends the slow
  // drawing (the rest of the pass is drawn at full speed).
  escape_->setPassThrough(role >= 1 && role <= 2 ? bars_[role].data() : nullptr);
  const bool handled = escape_->handleEvents();
  escape_->setPassThrough(nullptr);
  if (handled && win) win->repaint();
  if (escape_->takePressed() && role >= 1 && role <= 2) {
    if (win) win->store().paintOptions &= ~8u;
    stopped_[role] = true;
  }
  if (role >= 1 && role <= 2 && stopped_[role]) {
    paintDelay = 0;
    return false;
  }
  if (!escape_->delivered()) return false;
  if (speeds_[role]) paintDelay = speeds_[role]();
  return true;
}

NDc* NQtPort::windowDc(int role) {
  NDrawWin* win = role >= 1 && role <= 2 ? windows_[role] : nullptr;
  return win ? &win->dc() : nullptr;
}

void NQtPort::setBusy(bool busy) {
  if (busy) {
    if (busyDepth_++ == 0 && qApp) QApplication::setOverrideCursor(Qt::WaitCursor);
  } else if (busyDepth_ > 0) {
    if (--busyDepth_ == 0 && qApp) QApplication::restoreOverrideCursor();
  }
}
