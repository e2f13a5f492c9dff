#include "dialogs/ndlgoptions.h"

#include <QTabWidget>
#include <charconv>

#include <QLineEdit>

#include "dialogs/nnumbers.h"
#include "qtport/nuienv.h"

namespace {
QString fixed6(float v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(v), std::chars_format::fixed,
                         6);
  return r.ec == std::errc() ? QString::fromLatin1(buf, r.ptr - buf) : QStringLiteral("0");
}
}  // namespace

NDlgOptions::NDlgOptions(NUiEnv& ui, QWidget* parent, int titleMessage)
    : NDlgWin(ui, parent, titleMessage, Width, Height) {
  setHelpName("dlg_options");
  tabs_ = new QTabWidget(this);
  tabs_->setGeometry(1, 5, 392, 161);
  tabs_->addTab(new QWidget, ui.msg(349));
  tabs_->addTab(new QWidget, ui.msg(357));
  others.push_back(tabs_);

  const NIni& ini = ui.env.ini;
  struct Row {
    int label, id, x, y;
    QString current;
    bool trim;
    const char* values;
  };
  const Row rows[Rows] = {
      {352, 2100, 300, 37, fixed6(ini.BrkContTolerance), true, "0.001\n0.002\n0.003\n0.004\n0.005"},
      {353, 2101, 300, 61, QString::number(ini.PreviewElements), false, "0\n16\n32\n64\n128\n256"},
      {354, 2102, 300, 85, QString::number(ini.EndpointSize), false, "1\n2\n3\n4\n5"},
      {355, 2103, 300, 109, QString::number(ini.ArrowSize), false, "1\n2\n3\n4\n5"},
      {356, 2104, 300, 133, QString::number(ini.DelayFactor), false,
       "5000\n10000\n15000\n20000\n25000"},
      {358, 2110, 300, 37, QString::number(ini.SnapRange), false, "25\n50\n100\n200\n300\n500"},
  };
  for (int r = 0; r < Rows; ++r) {
    const Row& row = rows[r];
    const int labelId = r < 5 ? 2450 + r : 2460;
    labels_[r] = new NStatic(this, labelId, ui.msg(row.label), 20, row.y + 3, 250, 20,
                             NLay::RightAligned);
    // Wide enough for five digits beside the desktop's drop-down arrow.
    lists_[r] = new NComboBox(this, this, row.id, row.x, row.y, 80, 100, NLay::Shown);
    lists_[r]->addString(row.current, row.trim);
    lists_[r]->addList(QString::fromLatin1(row.values), false);
    lists_[r]->setEditText(row.trim ? lists_[r]->itemText(0) : row.current);
    labels_[r]->raise();
    lists_[r]->raise();
    labels.push_back(labels_[r]);
    others.push_back(lists_[r]);
  }
  addStandardButtons(1950, 126, 127, 334);
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
    showPage(index == 0 ? 1 : 2);
  });
  showPage(1);
}

void NDlgOptions::showPage(int page) {
  for (int r = 0; r < Rows; ++r) {
    labels_[r]->hide();
    lists_[r]->hide();
    lists_[r]->setEnabled(false);
  }
  const int first = page == 1 ? 0 : 5, last = page == 1 ? 4 : 5;
  for (int r = first; r <= last; ++r) {
    labels_[r]->show();
    lists_[r]->show();
    lists_[r]->setEnabled(true);
  }
  if (tabs_->currentIndex() != page - 1) tabs_->setCurrentIndex(page - 1);
}

void NDlgOptions::fillScripted(const std::vector<std::string>& values) {
  // The rows in the order of the pages: the five of the first page, then the snap range.
  for (std::size_t i = 0; i < values.size() && i < static_cast<std::size_t>(Rows); ++i)
    lists_[i]->setEditText(QString::fromStdString(values[i]));
}

int NDlgOptions::firstNotANumber() const {
  // The tolerance is a decimal number; the counts and sizes are whole numbers.
  for (int r = 0; r < Rows; ++r)
    if (!isNumberText(lists_[r]->currentText(), r != 0)) return r;
  return -1;
}

void NDlgOptions::onOk() {
  // A text that is not a number never reaches the settings file: the user is told which
  // value, and the dialog stays open on it.
  const int bad = firstNotANumber();
  if (bad >= 0) {
    showPage(bad < 5 ? 1 : 2);
    const std::string text = ui_.env.msg.str(MsgNotANumber) + "\n\n" +
                             labels_[bad]->text().toStdString() + " " +
                             lists_[bad]->currentText().toStdString();
    ui_.env.msg.boxText(text, 351, NBox::Ok | NBox::IconWarning);
    lists_[bad]->setFocus();
    if (lists_[bad]->lineEdit()) lists_[bad]->lineEdit()->selectAll();
    return;
  }
  auto text = [this](int r) { return lists_[r]->currentText().trimmed().left(260).toStdString(); };
  NIni::Rewrite values;
  values.brkContTolerance = text(0);
  values.previewElements = text(1);
  values.snapRange = text(5);
  values.endpointSize = text(2);
  values.arrowSize = text(3);
  values.delayFactor = text(4);
  NIni& ini = ui_.env.ini;
  // A settings file that cannot be rewritten (read-only, a full disk) is reported, and the
  // dialog keeps the values for another try.
  if (!ini.rewriteSettings(values)) {
    const std::string file = ini.settingsPath();
    ui_.env.msg.boxText(ui_.env.msg.str(27) + "\n\n" + file, 0, NBox::Ok | NBox::IconError);
    return;
  }
  ini.readSettings();
  done(ResultOk);
}
