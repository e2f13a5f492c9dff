// The info window: facts about the drawing in a store (file, date, size, elements, lengths).
// It can take the drawing window's place; the CAD and the CAM window each have one.
#pragma once
#include <QLineEdit>
#include <QPlainTextEdit>
#include <string>

#include "dialogs/nmenuwin.h"

class NGraphic;

class NInfoWin : public NMenuWin {
 public:
  static constexpr int Rows = 6;
  // Catalog message labelling the import report.
  static constexpr int MsgReport = 381;

  NInfoWin(NUiEnv& ui, QWidget* parent);

  // Measures the store and fills the six rows.
  void ShowStore(NGraphic& store);
  QString rowText(int r) const { return fields_[r]->text(); }
  // The import report of the file just opened (UTF-8 lines), below the rows; empty hides it.
  void ShowReport(const std::string& text);
  QString reportText() const { return report_->toPlainText(); }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEdges(QPainter& p) override;

 private:
  void layoutReport();
  NStatic* labels_[Rows] = {};
  QLineEdit* fields_[Rows] = {};
  NStatic* reportLabel_ = nullptr;
  QPlainTextEdit* report_ = nullptr;
};
