// The program's controls on Qt widgets: number fields, value lists, check boxes, radio buttons
// with groups, icon buttons, static texts and pictures. Each carries the common layout record
// and passes keys, mouse moves and change notices to its owner (a dialog or a panel), so that
// the owner treats Tab, Enter and Escape and the hover highlighting uniformly.
#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QString>
#include <QToolButton>
#include <cstdint>

struct NUiEnv;
class QKeyEvent;

// Flag bits of the layout record.
namespace NLay {
constexpr std::uint32_t Shown = 0x01;  // for a field: takes part in the Tab order
constexpr std::uint32_t Framed = 0x02;
constexpr std::uint32_t Enabled = 0x04;
constexpr std::uint32_t Hot = 0x08;
constexpr std::uint32_t Pressed = 0x10;
constexpr std::uint32_t Disabled = 0x20;
constexpr std::uint32_t Corner = 0x40;
constexpr std::uint32_t Down = 0x80;
constexpr std::uint32_t Horizontal = 0x1000;
constexpr std::uint32_t NotifyFocus = 0x2000;
constexpr std::uint32_t RightAligned = 0x4000;
}  // namespace NLay

// No key: the value a button stores when it has none.
constexpr int NoKey = 32000;

// The common part of every control.
struct NLayout {
  int id = -1;
  std::uint32_t flags = NLay::Shown | NLay::Enabled;
  int iconId = -1;
  int tooltipMessage = -1;
  int captionMessage = -1;
  int key = NoKey;
};

// What a control tells its owner.
class NControlOwner {
 public:
  virtual ~NControlOwner() = default;
  // Key presses of a control, after the control has handled them (Tab is never inserted).
  virtual void controlKey(QWidget* from, QKeyEvent* event) {}
  // The change notice: the control's id.
  virtual void controlChanged(int id) {}
  // The mouse moved over a control.
  virtual void controlMouseMove(QWidget* from) {}
};

// Number field: a single-line edit whose value is read as a decimal number.
class NInp : public QLineEdit, public NLayout {
 public:
  NInp(NControlOwner* owner, QWidget* parent, int id, const QString& text, int x, int y, int w,
       int h, std::uint32_t flags, int limit = 255);
  // 32000 when empty; the leading number otherwise (0 when there is none).
  double value() const;
  // v with "%.5f", trailing zeros and a trailing point removed.
  void setValue(double v);
  void clearField() { clear(); }
  void selectAllText() { selectAll(); }
  // Only characters of the set are taken when typed or pasted: single characters and ranges
  // ("0-9.", "0-9.-" with the minus last). Text set by the program is not filtered. An empty
  // set takes every character.
  void setCharFilter(const QString& set);
  // Whether the filter takes every character of text.
  bool filterTakes(const QString& text) const;

 protected:
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;

 private:
  NControlOwner* owner_;
  QString filter_;
};

// Editable drop-down list of values.
class NComboBox : public QComboBox, public NLayout {
 public:
  NComboBox(NControlOwner* owner, QWidget* parent, int id, int x, int y, int w, int h,
            std::uint32_t flags, int limit = 255);
  // Appends text; with trim, trailing zeros after a point go (one digit stays).
  void addString(const QString& text, bool trim);
  // Appends the first word of every line that the list does not hold yet.
  void addList(const QString& lines, bool trim);
  QStringList entries() const;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;

 private:
  NControlOwner* owner_;
};

// Check box: the standard box with a caption, or an icon when iconId is not -1.
class NCheckBox : public QCheckBox, public NLayout {
 public:
  NCheckBox(NUiEnv& ui, NControlOwner* owner, QWidget* parent, int id, int x, int y, int w, int h,
            int iconId, int captionMessage, std::uint32_t flags);
  void enableControl();
  void disableControl();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  NControlOwner* owner_;
};

// Radio button of a group: marking one clears the others of the same group in its owner.
class NRadioBut : public QRadioButton, public NLayout {
 public:
  NRadioBut(NUiEnv& ui, NControlOwner* owner, QWidget* parent, int id, int x, int y, int w, int h,
            int iconId, int captionMessage, std::uint32_t flags, int group);
  int group() const { return group_; }
  void enableControl();
  void disableControl();

 private:
  int group_;
};

// Icon button with an optional caption and a key.
class NButton : public QToolButton, public NLayout {
 public:
  NButton(NUiEnv& ui, QWidget* parent, int command);
  // A key of 0 means none; flags other than -1 replace the flags.
  void setUp(int iconId, int tooltipMessage, int captionMessage, int key, long long flags);
  void place(int x1, int y1, int x2, int y2);
  void setIcon(int iconId);
  void disableButton();
  void enableButton();
  void setLatched(bool down);
  int command() const { return command_; }

 private:
  NUiEnv& ui_;
  int command_;
};

// Static text; right-aligned with NLay::RightAligned.
class NStatic : public QLabel, public NLayout {
 public:
  NStatic(QWidget* parent, int id, const QString& text, int x, int y, int w, int h,
          std::uint32_t flags);
};

// A picture at its natural size; framed with NLay::Framed (a sunken frame one pixel outside).
class NBmp : public QLabel, public NLayout {
 public:
  NBmp(NUiEnv& ui, QWidget* parent, int bitmapId, int x, int y, std::uint32_t flags);
};
