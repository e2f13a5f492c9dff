/*
 * Shows facts about a store in six label-and-field rows, with an optional import report below
 * them. The constructor lays the rows out at a 20-pixel pitch and hides the report. A resize
 * stretches the fields and the report to the window's width. ShowStore measures the store first,
 * then fills the read-only fields with the file name, modification time, size, visible element
 * count, total length and cut length.
 */
#include "draw/ninfowin.h"

#include <QPainter>
#include <cstdio>
#include <ctime>

#include "draw/npaintbridge.h"
#include "qtport/nuienv.h"
#include "store/ngraphic.h"

NInfoWin::NInfoWin(NUiEnv& ui, QWidget* parent) : NMenuWin(ui, parent, 0) {
  for (int r = 0; r < Rows; ++r) {
    // Row r takes catalog message 279 + r as its label, so the six labels are consecutive
    // messages.
    labels_[r] = new NStatic(this, -1, ui.msg(279 + r), 10, 10 + 20 * r, 100, 17, 0);
    fields_[r] = new QLineEdit(this);
    fields_[r]->setReadOnly(true);
    fields_[r]->setFrame(false);
    fields_[r]->setGeometry(110, 10 + 20 * r, std::max(10, width() - 120), 17);
  }
  reportLabel_ = new NStatic(this, -1, ui.msg(MsgReport), 10, 10 + 20 * Rows + 5, 100, 17, 0);
  report_ = new QPlainTextEdit(this);
  report_->setReadOnly(true);
  report_->setLineWrapMode(QPlainTextEdit::NoWrap);
  report_->hide();
  reportLabel_->hide();
  layoutReport();
}

void NInfoWin::layoutReport() {
  // With 6 rows the report starts at y 155, 20 pixels below its label at 135.
  const int top = 10 + 20 * Rows + 25;
  report_->setGeometry(10, top, std::max(10, width() - 20), std::max(10, height() - top - 10));
}

void NInfoWin::resizeEvent(QResizeEvent*) {
  for (QLineEdit* f : fields_) f->resize(std::max(10, width() - 120), 17);
  layoutReport();
}

void NInfoWin::ShowReport(const std::string& text) {
  report_->setPlainText(QString::fromStdString(text));
  // An empty text hides both the report and its label.
  report_->setVisible(!text.empty());
  reportLabel_->setVisible(!text.empty());
}

void NInfoWin::ShowStore(NGraphic& g) {
  measureStore(g);
  char buf[128];
  const bool named = !g.fileName.empty();
  fields_[0]->setText(fromPath(g.fileName));
  QString date, size;
  // Without a file name or valid file stats, date and size are set to empty strings, which clears
  // the values of a previously shown file.
  if (named && g.fileStatValid) {
    // The modification time is held in nanoseconds; only whole seconds are kept.
    const std::time_t t = static_cast<std::time_t>(g.fileStat.mtimeNs / 1000000000LL);
    std::tm tm{};
    localtime_r(&t, &tm);
    std::snprintf(buf, sizeof buf, "%02d.%02d.%02d  %02d:%02d:%02d", tm.tm_mday, tm.tm_mon + 1,
                  tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
    date = QString::fromLatin1(buf);
    std::snprintf(buf, sizeof buf, "%lld Bytes", static_cast<long long>(g.fileStat.size));
    size = QString::fromLatin1(buf);
  }
  fields_[1]->setText(date);
  fields_[2]->setText(size);
  fields_[3]->setText(QString::number(g.hasArray() ? g.countVisible() : 0));
  // Lengths in millimetres with three decimals, whatever the user's locale.
  fields_[4]->setText(QString::number(double(g.rapidLength) + double(g.cutLength), 'f', 3) +
                      QStringLiteral("mm"));
  fields_[5]->setText(QString::number(double(g.cutLength), 'f', 3) + QStringLiteral("mm"));
  // The cursor goes to the start so long paths show their beginning.
  for (QLineEdit* f : fields_) f->setCursorPosition(0);
  update();
}

void NInfoWin::paintEdges(QPainter& p) {
  ui_.styles.frame3d(p, 0, 0, width(), height(), 1, true);
  ui_.styles.frame3d(p, 1, 1, width() - 2, height() - 2, 1, false);
}
