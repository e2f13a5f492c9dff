/*
 * Builds each control on its Qt widget. A constructor copies id and flags into the NLayout base,
 * places the widget at absolute pixel coordinates, and connects Qt signals or overridden event
 * handlers to the owner's controlKey, controlChanged and controlMouseMove. Key handlers let the Qt
 * base class act first and tell the owner afterwards, so the owner reads the state as it is after
 * the key. Every call to the owner is guarded, so a control made with a null owner works alone and
 * reports nothing.
 */
#include "dialogs/ncontrols.h"

#include <QKeyEvent>
#include <QTextStream>
#include <QValidator>

#include "dialogs/nnumbers.h"
#include "qtport/nuienv.h"

// ---- NInp

NInp::NInp(NControlOwner* owner, QWidget* parent, int id_, const QString& text, int x, int y,
           int w, int h, std::uint32_t flags_, int limit)
    : QLineEdit(text, parent), owner_(owner) {
  id = id_;
  flags = flags_;
  setMaxLength(limit);
  setGeometry(x, y, w, h);
  // The owner draws the sunken frame of a framed field.
  if (flags & NLay::Framed) setFrame(false);
  // Without mouse tracking, Qt sends mouseMoveEvent only while a button is held; with it, every
  // move over the field reaches controlMouseMove.
  setMouseTracking(true);
}

namespace {
// Whether c belongs to the set: single characters and ranges a-b; a '-' first or last is itself.
bool inCharSet(const QString& set, QChar c) {
  // Example with the set "0-9.-": at 0, the '-' at 1 opens the range '0' to '9' and i jumps to 2,
  // which the loop moves to 3 for '.'. At 4 no character follows, so the last '-' is matched as
  // itself.
  for (qsizetype i = 0; i < set.size(); ++i) {
    if (i + 2 < set.size() && set[i + 1] == QLatin1Char('-')) {
      if (c >= set[i] && c <= set[i + 2]) return true;
      i += 2;
      continue;
    }
    if (c == set[i]) return true;
  }
  return false;
}

// Refuses an edit that would bring in a character outside the field's set.
class NCharValidator : public QValidator {
 public:
  NCharValidator(const NInp* field, QObject* parent) : QValidator(parent), field_(field) {}
  // The whole proposed text is checked, so a paste with one character outside the set is refused
  // as a whole. Intermediate is never returned, so QLineEdit rejects the edit outright.
  State validate(QString& input, int&) const override {
    return field_->filterTakes(input) ? Acceptable : Invalid;
  }

 private:
  const NInp* field_;
};
}  // namespace

void NInp::setCharFilter(const QString& set) {
  filter_ = set;
  // The validator reads filter_ each time it runs, so a later call only replaces the set. A field
  // that already carries another validator gets none, and the set then counts only where
  // filterTakes is called directly.
  if (!validator()) setValidator(new NCharValidator(this, this));
}

bool NInp::filterTakes(const QString& text) const {
  if (filter_.isEmpty()) return true;
  for (QChar c : text)
    if (!inCharSet(filter_, c)) return false;
  return true;
}

double NInp::value() const { return fieldValue(text()); }

void NInp::setValue(double v) { setText(formatTrimmed(v)); }

// QWidget::event moves focus on Tab and Backtab before keyPressEvent runs, so the keys are caught
// here. Returning true ends the event: the owner gets the key but no change notice.
bool NInp::event(QEvent* e) {
  // Tab and Shift+Tab belong to the owner's field order, not to Qt's focus chain.
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
      if (owner_) owner_->controlKey(this, k);
      return true;
    }
  }
  return QLineEdit::event(e);
}

// The base class edits first, so controlChanged sees the new text. accept keeps the key from going
// on to the parent widget.
void NInp::keyPressEvent(QKeyEvent* e) {
  QLineEdit::keyPressEvent(e);
  if (owner_) {
    owner_->controlKey(this, e);
    owner_->controlChanged(id);
  }
  e->accept();
}

// A typed key thus gives two change notices, one on press and one on release, so the owner must
// tolerate repeated notices for the same text.
void NInp::keyReleaseEvent(QKeyEvent* e) {
  QLineEdit::keyReleaseEvent(e);
  if (owner_) owner_->controlChanged(id);
}

void NInp::mouseMoveEvent(QMouseEvent* e) {
  QLineEdit::mouseMoveEvent(e);
  if (owner_) owner_->controlMouseMove(this);
}

// ---- NComboBox

NComboBox::NComboBox(NControlOwner* owner, QWidget* parent, int id_, int x, int y, int w, int h,
                     std::uint32_t flags_, int limit)
    : QComboBox(parent), owner_(owner) {
  id = id_;
  flags = flags_;
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  // What the user types stays as typed: no completion from the list ("20" is not "200").
  setCompleter(nullptr);
  if (lineEdit()) lineEdit()->setMaxLength(limit);
  // The given height includes the open list; the closed box keeps its natural height.
  setGeometry(x, y, w, std::min(h, sizeHint().height()));
  setMaxVisibleItems(std::max(3, h / 17));
  // currentTextChanged also fires when the program clears, fills or selects, so an owner that
  // fills lists must ignore notices while it fills.
  if (owner_) connect(this, &QComboBox::currentTextChanged, this, [this] {
      owner_->controlChanged(id);
    });
}

void NComboBox::addString(const QString& text, bool trim) {
  addItem(trim ? trimListEntry(text) : text);
}

// Example: the lines "  2.50 mm", "" and "2.50" give one entry. The first line is simplified and
// cut to "2.50", the empty line is skipped, and the third matches the entry just added. Duplicates
// are tested after trimming.
void NComboBox::addList(const QString& lines, bool trim) {
  for (const QString& line : lines.split(QLatin1Char('\n'))) {
    // The first word of the line, at most 127 characters.
    QString word = line.simplified().section(QLatin1Char(' '), 0, 0).left(127);
    if (word.isEmpty()) continue;
    const QString entry = trim ? trimListEntry(word) : word;
    if (findText(entry, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0) continue;
    addItem(entry);
  }
}

QStringList NComboBox::entries() const {
  QStringList out;
  for (int i = 0; i < count(); ++i) out << itemText(i);
  return out;
}

// These three keys never reach QComboBox and bring no change notice; without an owner they are
// simply swallowed.
void NComboBox::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Escape) {
    // Enter and Escape end the dialog; the list does not take them.
    if (owner_) owner_->controlKey(this, e);
    e->accept();
    return;
  }
  QComboBox::keyPressEvent(e);
  if (owner_) {
    owner_->controlKey(this, e);
    owner_->controlChanged(id);
  }
}

void NComboBox::focusInEvent(QFocusEvent* e) {
  QComboBox::focusInEvent(e);
  if (owner_ && (flags & NLay::NotifyFocus)) owner_->controlChanged(id);
}

// ---- NCheckBox and NRadioBut

namespace {
// With an icon, the caption becomes the tooltip and the icon is square at the control height, up
// to 24 pixels (h 17 gives 17 by 17). Without an icon, the caption is the text.
template <class Button>
void setUpMark(NUiEnv& ui, Button* b, int x, int y, int w, int h, int iconId, int captionMessage) {
  b->setGeometry(x, y, w, h);
  if (iconId >= 0) {
    b->setIcon(ui.icons.icon(iconId));
    b->setIconSize(QSize(std::min(24, h), std::min(24, h)));
    if (captionMessage >= 0) b->setToolTip(ui.msg(captionMessage));
  } else if (captionMessage >= 0) {
    b->setText(ui.msg(captionMessage));
  }
}
}  // namespace

NCheckBox::NCheckBox(NUiEnv& ui, NControlOwner* owner, QWidget* parent, int id_, int x, int y,
                     int w, int h, int icon, int caption, std::uint32_t flags_)
    : QCheckBox(parent), owner_(owner) {
  id = id_;
  flags = flags_;
  iconId = icon;
  captionMessage = caption;
  setUpMark(ui, this, x, y, w, h, icon, caption);
  // clicked comes from the user or from click(), not from setChecked, so the program can set the
  // box without a change notice.
  if (owner_) connect(this, &QCheckBox::clicked, this, [this] { owner_->controlChanged(id); });
}

// Enabling and showing go together: disableControl also hides the box, and neither touches the
// Shown bit.
void NCheckBox::enableControl() {
  flags = (flags | NLay::Enabled) & ~NLay::Disabled;
  setVisible(true);
  setEnabled(true);
}

void NCheckBox::disableControl() {
  flags = (flags & ~NLay::Enabled) | NLay::Disabled;
  setVisible(false);
  setEnabled(false);
}

void NCheckBox::keyPressEvent(QKeyEvent* e) {
  // '+' and '-' are not taken by the box; every key goes on to the owner.
  if (e->text() != QLatin1String("+") && e->text() != QLatin1String("-"))
    QCheckBox::keyPressEvent(e);
  if (owner_) owner_->controlKey(this, e);
}

NRadioBut::NRadioBut(NUiEnv& ui, NControlOwner* owner, QWidget* parent, int id_, int x, int y,
                     int w, int h, int icon, int caption, std::uint32_t flags_, int group)
    : QRadioButton(parent), group_(group) {
  id = id_;
  flags = flags_;
  iconId = icon;
  captionMessage = caption;
  // The owner keeps the groups (by group id), not the parent widget.
  setAutoExclusive(false);
  setUpMark(ui, this, x, y, w, h, icon, caption);
  if (owner)
    connect(this, &QRadioButton::clicked, this, [this, owner] {
      // Not being auto-exclusive, a marked button is cleared by the click before clicked is
      // emitted, so it is marked again here. Without an owner nothing is connected, and a click
      // can unmark the button.
      setChecked(true);
      owner->controlChanged(id);
    });
}

void NRadioBut::enableControl() {
  flags = (flags | NLay::Enabled) & ~NLay::Disabled;
  setVisible(true);
  setEnabled(true);
}

void NRadioBut::disableControl() {
  flags = (flags & ~NLay::Enabled) | NLay::Disabled;
  setVisible(false);
  setEnabled(false);
}

// ---- NButton

NButton::NButton(NUiEnv& ui, QWidget* parent, int command) : QToolButton(parent), ui_(ui),
    command_(command) {
  setAutoRaise(true);
  setFocusPolicy(Qt::NoFocus);
}

// Example: a tooltip message with key 'G' gets " (G)" appended. Key 0, Space, control characters
// and values from 0x7f up (NoKey included) add nothing.
void NButton::setUp(int icon, int tooltip, int caption, int key_, long long flags_) {
  iconId = icon;
  tooltipMessage = tooltip;
  captionMessage = caption;
  key = key_ == 0 ? NoKey : key_;
  if (flags_ != -1) flags = static_cast<std::uint32_t>(flags_);
  setIcon(icon);
  // The tooltip names the key that does the same, where there is one.
  QString tip = tooltip >= 0 ? ui_.msg(tooltip) : QString();
  if (!tip.isEmpty() && key_ > ' ' && key_ < 0x7f)
    tip += QStringLiteral(" (%1)").arg(QChar(static_cast<char16_t>(key_)));
  setToolTip(tip);
  if (caption >= 0 && !ui_.msg(caption).isEmpty()) {
    setText(ui_.msg(caption));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  } else {
    setToolButtonStyle(Qt::ToolButtonIconOnly);
  }
  setVisible(flags & NLay::Shown);
  setEnabled(!(flags & NLay::Disabled));
}

// x2 and y2 lie just outside the button: place(10, 5, 34, 29) gives 24 by 24 at (10, 5).
void NButton::place(int x1, int y1, int x2, int y2) { setGeometry(x1, y1, x2 - x1, y2 - y1); }

void NButton::setIcon(int icon) {
  iconId = icon;
  if (icon >= 0)
    QToolButton::setIcon(ui_.icons.icon(icon));
  else
    QToolButton::setIcon(QIcon());
}

// Unlike a check box, a disabled button stays visible.
void NButton::disableButton() {
  flags = (flags | NLay::Disabled) & ~NLay::Enabled;
  setEnabled(false);
}

void NButton::enableButton() {
  flags = (flags & ~NLay::Disabled) | NLay::Enabled;
  setEnabled(true);
}

void NButton::setLatched(bool down) {
  if (down)
    flags |= NLay::Down;
  else
    flags &= ~NLay::Down;
  setCheckable(true);
  setChecked(down);
}

// ---- NStatic and NBmp

NStatic::NStatic(QWidget* parent, int id_, const QString& text, int x, int y, int w, int h,
                 std::uint32_t flags_)
    : QLabel(text, parent) {
  id = id_;
  flags = flags_;
  setGeometry(x, y, w, h);
  setAlignment(((flags & NLay::RightAligned) ? Qt::AlignRight : Qt::AlignLeft) |
               Qt::AlignVCenter);
}

NBmp::NBmp(NUiEnv& ui, QWidget* parent, int bitmapId, int x, int y, std::uint32_t flags_)
    : QLabel(parent) {
  id = bitmapId;
  flags = flags_;
  const QPixmap pm = ui.icons.bitmap(bitmapId);
  setPixmap(pm);
  // The frame lies one pixel outside the picture, so the picture keeps its place: 16 by 16 at (10,
  // 10) gives an 18 by 18 label at (9, 9).
  if (flags & NLay::Framed) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setGeometry(x - 1, y - 1, pm.width() + 2, pm.height() + 2);
  } else {
    setGeometry(x, y, pm.width(), pm.height());
  }
}
