/*
 * Runs the modal dialog base either as a real Qt dialog or, in a script run, by taking a queued
 * answer without showing anything; NDlg01 builds the value dialog on top of it. The typed field
 * texts are copied into per-row strings only when onOk runs, and wholeValue, decimalValue and
 * textValue read those copies, so results exist only after OK. Keys from the controls and from the
 * dialog itself meet in controlKey: Tab and Backtab walk the fields vector in a circle, Enter
 * calls onOk and Escape calls onCancel. NDlg01 adds a picture, the standard buttons and up to
 * rowCount label and field rows, and focuses the first field whenever it is shown.
 */
#include "dialogs/ndlgwin.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>
#include <cstdio>

#include "dialogs/nnumbers.h"
#include "qtport/ntrace.h"
#include "qtport/nuienv.h"

NDlgWin::NDlgWin(NUiEnv& ui, QWidget* parent, int titleMessage, int width, int height)
    : QDialog(parent), ui_(ui), width_(width), height_(height) {
  setModal(true);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  // The fixed size is the client size, the outer size minus 6 and 29 (318 x 185 gives 312 x 156),
  // while width_ and height_ keep the outer size for addStandardButtons.
  setFixedSize(clientWidth(width), clientHeight(height));
  // A negative titleMessage leaves the title empty.
  if (titleMessage >= 0) setWindowTitle(ui.msg(titleMessage));
  // Centred on the parent, or on a 640 x 480 area without one.
  const QRect area = parent ? parent->window()->frameGeometry() : QRect(0, 0, 640, 480);
  // Centring uses the outer size: with no parent, a 318 x 185 dialog lands at (161, 147).
  move(area.x() + (area.width() - width) / 2, area.y() + (area.height() - height) / 2);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ui.styles.face());
  setPalette(pal);
  setAutoFillBackground(true);
}

NDlgWin::~NDlgWin() {
  // The trace of closed dialogs is written only when the log is switched on.
  const bool trace = ui_.env.ini.LogFile == 1;
  if (trace) appendTrace("DEBUG.TXT", "\nNDlgWin...");
  // The controls go before the trace says so.
  const auto kids = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  // Only direct children are collected; their own children go with them.
  for (QWidget* w : kids) delete w;
  if (trace) appendTrace("DEBUG.TXT", "\tOK");
}

int NDlgWin::Execute() {
  if (ui_.port.scripted) return executeScripted();
  // Any exec() result other than 1, including 0 from closing the window, becomes 2.
  return exec() == ResultOk ? ResultOk : ResultCancel;
}

int NDlgWin::executeScripted() {
  // A script answers the dialog: its values fill the rows in order, then OK as a click would.
  const auto a = ui_.port.takeAnswer();
  const QString title = windowTitle();
  if (!a) {
    ui_.port.note("dialog '" + title.toStdString() + "' cancelled: the script gave no answer");
    return ResultCancel;
  }
  // An answer marked as not OK cancels without a note and leaves the fields untouched.
  if (!a->ok) return ResultCancel;
  fillScripted(a->values);
  // The result is reset to 0 so that only a done(ResultOk) inside onOk passes the check below; an
  // onOk override that returns without calling done gives Cancel and a note.
  setResult(0);
  onOk();
  if (result() == ResultOk) return ResultOk;
  ui_.port.note("dialog '" + title.toStdString() + "' did not take the values");
  return ResultCancel;
}

void NDlgWin::fillScripted(const std::vector<std::string>& values) {
  // Script values beyond the fields are ignored, and fields beyond the values keep their text.
  for (std::size_t i = 0; i < values.size() && i < fields.size(); ++i)
    fields[i]->setText(QString::fromStdString(values[i]));
}

void NDlgWin::setRowCount(int n) {
  rowCount_ = std::max(0, n);
  // Every row starts with no value, so calling this again drops earlier results; a negative count
  // becomes 0.
  rowValues_.assign(static_cast<std::size_t>(rowCount_), std::nullopt);
}

std::optional<std::string> NDlgWin::textValue(int row) const {
  if (row < 0 || row >= static_cast<int>(rowValues_.size())) return std::nullopt;
  const auto& v = rowValues_[static_cast<std::size_t>(row)];
  // An out-of-range row, a row never copied and an empty copy all give none.
  if (!v || v->empty()) return std::nullopt;
  return v;
}

long long NDlgWin::wholeValue(int row) const {
  auto t = textValue(row);
  // A missing row gives 1, while text with no leading digits gives 0 through fieldWholeValue.
  return t ? fieldWholeValue(QString::fromStdString(*t)) : 1;
}

float NDlgWin::decimalValue(int row) const {
  auto t = textValue(row);
  // Empty text never reaches fieldValue here, because textValue filters it out, so the NoValue of
  // 32000 cannot appear.
  return t ? static_cast<float>(fieldValue(QString::fromStdString(*t))) : 0.0f;
}

void NDlgWin::copyRowValues() {
  // Fields and rows are paired by index, and each copy is cut to its first 255 characters.
  for (std::size_t i = 0; i < fields.size() && i < rowValues_.size(); ++i)
    rowValues_[i] = fields[i]->text().left(255).toStdString();
}

void NDlgWin::focusField(int i) {
  if (i < 0 || i >= static_cast<int>(fields.size())) return;
  // Remembered so that focusedField still has an answer when the focus is on something else, such
  // as a button.
  focused_ = i;
  fields[static_cast<std::size_t>(i)]->setFocus(Qt::TabFocusReason);
  fields[static_cast<std::size_t>(i)]->selectAll();
}

int NDlgWin::focusedField() const {
  // The field holding the application focus wins; otherwise the last field given by focusField, or
  // -1 when there was none.
  const QWidget* focus = QApplication::focusWidget();
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (fields[i] == focus) return static_cast<int>(i);
  return focused_;
}

void NDlgWin::moveFocus(QWidget* from, bool forward) {
  const int n = static_cast<int>(fields.size());
  if (n == 0) return;
  // The field that passed the key on is the current one.
  int i = focusedField();
  // A field that passed the key on overrides the lookup; when from is the dialog itself, the
  // lookup stands.
  for (int k = 0; k < n; ++k)
    if (fields[static_cast<std::size_t>(k)] == from) i = k;
  // Only shown fields take part; at most one round.
  for (int step = 0; step < n; ++step) {
    // With n = 3, forward from 2 gives 0, and backward from 0 or -1 gives 2; when no field is
    // shown, the focus stays where it is.
    i = forward ? (i + 1) % n : (i <= 0 ? n - 1 : i - 1);
    if (fields[static_cast<std::size_t>(i)]->flags & NLay::Shown) {
      focusField(i);
      return;
    }
  }
}

void NDlgWin::controlKey(QWidget* from, QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Tab: moveFocus(from, true); break;
    case Qt::Key_Backtab: moveFocus(from, false); break;
    case Qt::Key_Return:
    // Enter and Escape go through the same virtual onOk and onCancel as the buttons, so subclass
    // overrides apply to the keys as well.
    case Qt::Key_Enter: onOk(); break;
    case Qt::Key_Escape: onCancel(); break;
    default: break;
  }
}

void NDlgWin::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      // The event is accepted and not passed to QDialog, so QDialog's own Enter and Escape
      // handling does not run alongside.
      controlKey(this, e);
      e->accept();
      return;
    default:
      QDialog::keyPressEvent(e);
  }
}

void NDlgWin::controlChanged(int id) {
  for (NRadioBut* r : radios)
    if (r->id == id && r->isChecked()) radioMarked(r);
}

void NDlgWin::radioMarked(NRadioBut* marked) {
  for (NRadioBut* r : radios)
    if (r != marked && r->group() == marked->group()) r->setChecked(false);
}

void NDlgWin::onOk() {
  // The copy comes before done, so the values can be read after exec returns.
  copyRowValues();
  done(ResultOk);
}

void NDlgWin::onHelp() {
  // Without a help name, Help does nothing.
  if (!helpName_.empty()) ui_.env.msg.showHelp(helpName_);
}

void NDlgWin::addStandardButtons(int firstId, int tipOk, int tipCancel, int tipHelp) {
  const int W = width_, H = height_;
  struct Spec {
    int icon, tip, right, key;
  };
  // Right edges at W - 122, W - 69 and W - 16; a caption wider than the classic 51 pixels
  // widens its button to the left, and the buttons never overlap.
  const Spec specs[] = {{6000, tipOk, W - 122, Qt::Key_Return},
                        {6001, tipCancel, W - 69, Qt::Key_Escape},
                        {352, tipHelp, W - 16, 0}};
  NButton* made[3] = {};
  for (int k = 0; k < 3; ++k) {
    auto* b = new NButton(ui_, this, firstId + k);
    b->setUp(specs[k].icon, specs[k].tip, specs[k].tip, specs[k].key, -1);
    b->setAutoRaise(false);
    // k is captured by value, so each button keeps its own action.
    connect(b, &QToolButton::clicked, this, [this, k] {
      if (k == 0)
        onOk();
      else if (k == 1)
        onCancel();
      else
        onHelp();
    });
    made[k] = b;
    buttons.push_back(b);
  }
  int limit = W;
  // Placed from right to left so that each left edge limits the next: with W = 318, Help spans
  // 251..302 and the limit becomes 249, Cancel spans 198..249 and the limit becomes 196, and OK
  // ends at min(196, 196).
  for (int k = 2; k >= 0; --k) {
    const int right = std::min(specs[k].right, limit);
    const int w = std::max(51, made[k]->sizeHint().width());
    made[k]->place(right - w, H - 67, right, H - 37);
    limit = right - w - 2;
  }
}

void NDlgWin::paintEvent(QPaintEvent* e) {
  QDialog::paintEvent(e);
  QPainter p(this);
  for (NInp* f : fields) {
    // Only fields flagged both shown and framed that are also visible get a sunken frame, one
    // pixel outside their geometry.
    if ((f->flags & NLay::Shown) && (f->flags & NLay::Framed) && f->isVisible()) {
      const QRect r = f->geometry();
      ui_.styles.frame3dCorners(p, r.left() - 1, r.top() - 1, r.right() + 2, r.bottom() + 2, 1,
                                true);
    }
  }
}

// ---- NDlg01

NDlg01::NDlg01(NUiEnv& ui, QWidget* parent, int title, int rows, int picture)
    : NDlgWin(ui, parent, title, Width, Height) {
  build(rows, picture);
}

NDlg01::NDlg01(NUiEnv& ui, QWidget* parent, int title, int label, const QString& text,
               int picture)
    : NDlgWin(ui, parent, title, Width, Height) {
  build(1, picture);
  // A one-row dialog whose single row is filled at once.
  addRow(label, text);
}

NDlg01::NDlg01(NUiEnv& ui, QWidget* parent, int title, int label, double value, int picture)
    : NDlgWin(ui, parent, title, Width, Height) {
  build(1, picture);
  // The decimal goes through formatTrimmed, so 2.5 is shown as "2.5".
  addRow(label, formatTrimmed(value));
}

NDlg01::NDlg01(NUiEnv& ui, QWidget* parent, int title, int label, int value, int picture)
    : NDlgWin(ui, parent, title, Width, Height) {
  build(1, picture);
  addRow(label, QString::number(value));
}

void NDlg01::build(int rows, int picture) {
  setRowCount(rows);
  pictures.push_back(new NBmp(ui_, this, picture, 10, 13, NLay::Shown | NLay::Framed));
  addStandardButtons(1900, 126, 127, 334);
}

void NDlg01::addRow(int labelMessage, const QString& text) {
  // Calls beyond rowCount are dropped.
  if (used_ >= rowCount()) return;
  const int i = used_++;
  // Rows lie 19 pixels apart from y = 13, so row 2 sits at y = 51, with the label at x 145 and the
  // field at x 241.
  auto* label = new NStatic(this, -1, ui_.msg(labelMessage), 145, 13 + 19 * i, 100, 17, 0);
  labels.push_back(label);
  // The field's id is its row index.
  auto* field = new NInp(this, this, i, text, 241, 13 + 19 * i, 58, 17,
                         NLay::Shown | NLay::Framed | NLay::Enabled);
  fields.push_back(field);
}

void NDlg01::showEvent(QShowEvent* e) {
  NDlgWin::showEvent(e);
  // This runs on every show; with no rows, focusField ignores index 0.
  focusField(0);
}
