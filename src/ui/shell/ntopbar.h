// The top bar above the drawing: in mode 0 the file, print, options and help buttons; while a
// tool runs, the number fields and option boxes of that tool (its top bar mode in the tool
// table). The tools read the fields and boxes; typing into a field sends the tools a mouse move
// so their previews follow, and Enter confirms the value like a click.
#pragma once
#include "dialogs/nmenuwin.h"

struct NPointers;

class NMenu2 : public NMenuWin {
 public:
  NMenu2(NUiEnv& ui, NPointers& pointers, QWidget* parent);

  static constexpr int Buttons = 32, Slots = 6;
  // The commands of mode 0's buttons.
  enum Command { New, Open, SaveAs, PrintPreview, Print, Options, Help };

  // Shows a mode; the slot controls it names appear only with relayout.
  void ShowMode(int mode, bool relayout) override;
  // Chooses option box i of the mode shown, as a click does.
  void ChooseOption(int i);
  // The two toggles of mode 8 (grid buttons 3 and 4).
  bool toggleOn(int i) const { return i >= 0 && i < 2 && toggles_[i]; }

  NInp* field(int i) const { return numberFields[static_cast<std::size_t>(i)]; }
  NRadioBut* optionBox(int i) const { return optionBoxes[static_cast<std::size_t>(i)]; }
  NStatic* slotLabel(int i) const { return labels_[i]; }

  // Runs a mode-0 command; set by the main window.
  std::function<void(Command)> onCommand;
  // Which commands are available now (print is not yet); null: all.
  std::function<bool(Command)> commandEnabled;

 protected:
  void controlKey(QWidget* from, QKeyEvent* event) override;
  void controlChanged(int id) override;
  void paintEdges(QPainter& p) override;

 private:
  void hideSlots();
  void showSlot(int i, bool field, int labelMessage, int tip);
  void showSeparator(int i) { separators_[i] = true; }
  void sendToTools(int event);

  NPointers& ptr_;
  NStatic* labels_[Slots] = {};
  bool separators_[Slots] = {};
  bool toggles_[2] = {};
};
