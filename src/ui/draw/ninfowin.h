// The info window: facts about the drawing in a store (file, date, size, elements, lengths).
// It can take the drawing window's place; the CAD and the CAM window each have one.
#pragma once
#include <QLineEdit>

#include "dialogs/nmenuwin.h"

class NGraphic;

class NInfoWin : public NMenuWin {
 public:
  static constexpr int Rows = 6;

  NInfoWin(NUiEnv& ui, QWidget* parent);

  // Measures the store and fills the six rows.
  void ShowStore(NGraphic& store);
  QString rowText(int r) const { return fields_[r]->text(); }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEdges(QPainter& p) override;

 private:
  NStatic* labels_[Rows] = {};
  QLineEdit* fields_[Rows] = {};
};
