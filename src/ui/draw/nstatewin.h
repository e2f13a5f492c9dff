// The status window along the bottom of the main window: the main line (coordinates of the
// tools, hints, progress labels), three help lines of the active tool, the snap mode's line
// and the progress bar of long operations.
#pragma once
#include "dialogs/nmenuwin.h"
#include "dialogs/npseudo.h"

class NStateWin : public NMenuWin {
 public:
  NStateWin(NUiEnv& ui, QWidget* parent);

  // The main line; repainted at once when it changed (long loops do not return to the
  // event loop, yet their labels must show).
  void SetMainText(const QString& text);
  void SetMainMessage(int n);
  void SetHelp1(int n);
  // A hint in place of the first help line, until a tool shows its help again.
  void SetHelp1Text(const QString& text);
  void SetHelp2(int n);
  void SetHelp3(int n);
  void SetSnapText(int n);
  void ClearTexts();
  // percent 0 with a message starts the bar with that label; otherwise sets the bar.
  void Progress(int percent, int n);
  void StartProgress(const QString& label);
  void SetProgress(int percent);
  void EndProgress();
  bool MainTextEmpty() const { return main_.text().isEmpty(); }
  // Counts the calls of SetMainText, so that a caller can tell whether anybody wrote the line.
  unsigned mainWrites() const { return mainWrites_; }

  const NText& mainLine() const { return main_; }
  const NText& help(int k) const { return k == 1 ? help1_ : k == 2 ? help2_ : help3_; }
  const NText& snapLine() const { return snap_; }
  const NProgress& progressBar() const { return bar_; }
  // The whole text of the line at pos when the line shows it cut short (a tool's help can be
  // longer than a third of the window); empty otherwise. Shown as the tool tip there.
  QString cutText(const QPoint& pos) const;

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEdges(QPainter& p) override;

 private:
  void layoutSlots();
  void changed(NText& slot, bool now);

  NText main_{255, NText::WordBreak, 0};
  NText help1_{255, NText::SingleLineCentered, 0};
  NText help2_{255, NText::SingleLineCentered, 0};
  NText snap_{255, NText::SingleLineCentered, 0};
  NText help3_{255, NText::SingleLineCentered, 0};
  NProgress bar_;
  int column_ = 0;
  unsigned mainWrites_ = 0;
};
