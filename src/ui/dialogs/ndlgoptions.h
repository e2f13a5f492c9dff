// The options dialog: six settings chosen from value lists on two pages; OK rewrites them in
// the settings file (with its backup) and reads the settings again.
#pragma once
#include "dialogs/ndlgwin.h"

class QTabWidget;

class NDlgOptions : public NDlgWin {
 public:
  static constexpr int Width = 400, Height = 247;
  static constexpr int Rows = 6;  // five on page 1, one on page 2
  static constexpr int MsgNotANumber = 396;

  NDlgOptions(NUiEnv& ui, QWidget* parent, int titleMessage);

  void showPage(int page);  // 1 or 2
  NComboBox* list(int row) const { return lists_[row]; }
  NStatic* label(int row) const { return labels_[row]; }

 protected:
  void onOk() override;
  void fillScripted(const std::vector<std::string>& values) override;
  // The first row whose text is no number of its kind; -1 when all are.
  int firstNotANumber() const;

 private:
  QTabWidget* tabs_ = nullptr;
  NComboBox* lists_[Rows] = {};
  NStatic* labels_[Rows] = {};
};
