// The layer choice dialog: a picture, a label and an editable drop-down list of the used layers'
// names (in number order), OK, Cancel and Help. The result is the name typed or chosen.
#pragma once
#include <string>
#include <vector>

#include "dialogs/ndlgwin.h"

class NDlgLayer : public NDlgWin {
 public:
  static constexpr int Width = 318, Height = 185;
  static constexpr int Picture = 7;
  NDlgLayer(NUiEnv& ui, QWidget* parent, int titleMessage, int labelMessage,
            const std::vector<std::string>& names);

  // The name after OK (at most 16 characters, as the layer table keeps them).
  const std::string& result() const { return result_; }
  NComboBox* list() const { return list_; }

 protected:
  void onOk() override;
  void fillScripted(const std::vector<std::string>& values) override;
  void showEvent(QShowEvent* event) override;

 private:
  NComboBox* list_;
  std::string result_;
};
