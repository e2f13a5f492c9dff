/*
 * Runs a command-line field with a history of entered lines, plus the panel that shows it under a
 * small label. Enter adds the trimmed line to the history, unless it repeats the last entry, and
 * hands it on. The panel turns an empty line or Escape into onDone, and a failed command into
 * onError with its reason.
 */
#include "shell/ncommandline.h"

#include <QKeyEvent>
#include <QPainter>

#include "qtport/nuienv.h"

void NCommandField::keyPressEvent(QKeyEvent* e) {
  const int n = static_cast<int>(history_.size());
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      const QString line = text().trimmed();
      // Empty lines and a line equal to the previous one are not stored, but onEnter is still
      // called.
      if (!line.isEmpty() && (history_.empty() || history_.back() != line)) history_.push_back(line);
      at_ = static_cast<int>(history_.size());
      clear();
      if (onEnter) onEnter(line);
      return;
    }
    case Qt::Key_Up:
      // For example, with history [a, b] and at_ = 2: Up shows b, Up shows a, and a further Up
      // stays on a.
      if (at_ > 0) setText(history_[static_cast<std::size_t>(--at_)]);
      return;
    case Qt::Key_Down:
      // Going down past the last entry returns to an empty new line at position n.
      if (at_ < n - 1) {
        setText(history_[static_cast<std::size_t>(++at_)]);
      } else {
        at_ = n;
        clear();
      }
      return;
    case Qt::Key_Escape:
      clear();
      at_ = n;
      if (onEscape) onEscape();
      return;
    default: QLineEdit::keyPressEvent(e);
  }
}

NCommandWin::NCommandWin(NUiEnv& ui, QWidget* parent) : NMenuWin(ui, parent, 0) {
  label_ = new NStatic(this, 960, ui.msg(MsgLabel), 6, 4, 200, 12, 0);
  QFont f = label_->font();
  f.setPixelSize(10);
  label_->setFont(f);
  field_ = new NCommandField(this);
  field_->setObjectName(QStringLiteral("commandLine"));
  field_->setToolTip(ui.msg(MsgLabel));
  field_->onEnter = [this](const QString& line) {
    if (line.isEmpty()) {
      if (onDone) onDone();
      return;
    }
    std::string error;
    // onError is called only when a command ran and returned false.
    if (onCommand && !onCommand(line.toStdString(), error) && onError)
      onError(QString::fromStdString(error));
  };
  field_->onEscape = [this] {
    if (onDone) onDone();
  };
}

void NCommandWin::resizeEvent(QResizeEvent*) {
  label_->setGeometry(6, 3, std::max(10, width() - 12), 12);
  field_->setGeometry(4, 16, std::max(10, width() - 8), 20);
}

void NCommandWin::paintEdges(QPainter& p) {
  paintTopEdge(p);
  ui_.styles.etchedVertical(p, 0, 4, height() - 8);
}
