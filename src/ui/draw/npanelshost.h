// The tool host of the workstation: the windows of the pointer registry behind the tools'
// narrow interface. Every window that is missing (tests build only some) is simply skipped.
#pragma once
#include "draw/ntoolhost.h"

// A forward declaration is enough here because the host keeps only a reference.
struct NPointers;

// The host holds no state of its own besides the registry reference; every method reads the window
// pointers afresh.
class NPanelsHost final : public NToolHost {
 public:
  // The registry must outlive the host. Windows set or cleared in it later are seen by the next
  // call, because no pointer is copied here.
  explicit NPanelsHost(NPointers& pointers) : ptr_(pointers) {}

  void setHelp(int help1, int help2, int help3) override;
  void setHelp1(int help1) override;
  void setMainText(const std::string& text) override;
  void clearStatus() override;
  void setSnapLine(int message) override;
  void showTopBarMode(int mode) override;
  double topBarNumber(int i, double def) override;
  void setTopBarNumber(int i, double v) override;
  bool topBarOption(int i) override;
  void checkTopBarOption(int i) override;
  void enableTopBar(bool on) override;
  bool topBarLock(int i) override;
  double inputField(int i) override;
  void clearInput() override;
  void hideInputLabels() override;
  bool askValue(int titleMessage, int labelMessage, int picture, const std::string& help,
                double& value) override;
  bool askValues(int titleMessage, int picture, const std::string& help,
                 const std::vector<int>& labels, std::vector<std::string>& texts) override;
  bool askLayer(int titleMessage, int labelMessage, std::string& name) override;
  void refreshLayers() override;
  void columnBack() override;
  void columnShowLevel(int level) override;
  void columnResetPressed() override;
  void columnEnableButtons() override;
  void columnDisableButtons() override;
  void columnPushLevel() override;
  int columnLevel() override;
  NDrawWin* cadWindow() override;
  NDrawWin* camWindow() override;
  bool camShown() override;
  bool ctrlHeld() override;

 private:
  NPointers& ptr_;
};
