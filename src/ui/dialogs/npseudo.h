// Controls that are drawn by their owner rather than being windows of their own: a text slot
// and the progress bar of the status window.
#pragma once
#include <QRect>
#include <QString>

class QPainter;
class NStyles;
struct NUiEnv;

// A text of at most capacity characters in a rectangle, on a transparent background.
class NText {
 public:
  enum Format { WordBreak = 0x10, SingleLineCentered = 0x24 };

  NText(int capacity, int format, int fontKind) : capacity_(capacity), format_(format),
      fontKind_(fontKind) {}

  // False (and nothing changes) when the text equals the current one, so that the owner
  // repaints only real changes.
  bool setText(const QString& text);
  // A positive message number takes that catalog text and is remembered; 0 or less empties.
  bool setMessage(const NUiEnv& ui, int n);
  const QString& text() const { return text_; }
  int message() const { return message_; }
  void move(const QRect& r) { rect_ = r; }
  const QRect& rect() const { return rect_; }
  void paint(QPainter& p, const NStyles& styles) const;

 private:
  QString text_;
  QRect rect_;
  int capacity_, format_, fontKind_;
  int message_ = -1;
};

// The progress bar: it only grows while a run lasts.
class NProgress {
 public:
  void move(const QRect& r) { rect_ = r; }
  const QRect& rect() const { return rect_; }
  // Starts a run: the bar is shown empty.
  void start();
  // Sets the bar to percent; a smaller value than before paints nothing new.
  // True when the shown part grew.
  bool set(int percent);
  void erase() { active_ = false; }
  bool active() const { return active_; }
  // x where the filled part ends now (left + 2 when empty).
  int filledTo() const { return shown_; }
  void paint(QPainter& p, const NStyles& styles) const;

 private:
  QRect rect_;
  bool active_ = false;
  int end_ = 0;    // the end remembered from the last value
  int shown_ = 0;  // the end of what is shown
};
