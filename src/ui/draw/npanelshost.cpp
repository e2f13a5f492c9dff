/*
 * Implements the tools' host interface by forwarding each call to a window in the shared pointer
 * registry. Help and main text go to the status window. Numbers, options, locks and enabling go to
 * the tool bar, fields to the input window, and level and button state to the tool column. The
 * calls that reach a window first check its pointer, and without that window they do nothing or
 * return a fixed fallback, so tools can run when only some windows exist. The ask calls open modal
 * dialogs under the CAD window's top-level window, or with no parent when there is no CAD window,
 * and return whether the user confirmed.
 */
#include "draw/npanelshost.h"

#include <QGuiApplication>

#include <algorithm>

#include "dialogs/ndlglayer.h"
#include "dialogs/ndlgwin.h"
#include "dialogs/nmenuwin.h"
#include "draw/ndrawwin.h"
#include "draw/ninputwin.h"
#include "draw/nstatewin.h"
#include "qtport/nqt.h"
#include "shell/ntopbar.h"
#include "shell/npointers.h"

// All three help lines change together; without a status window none of them changes.
void NPanelsHost::setHelp(int help1, int help2, int help3) {
  if (!ptr_.status) return;
  ptr_.status->SetHelp1(help1);
  ptr_.status->SetHelp2(help2);
  ptr_.status->SetHelp3(help3);
}

void NPanelsHost::setHelp1(int help1) {
  if (ptr_.status) ptr_.status->SetHelp1(help1);
}

void NPanelsHost::setMainText(const std::string& text) {
  if (ptr_.status) ptr_.status->SetMainText(fromUtf8(text));
}

void NPanelsHost::clearStatus() {
  if (ptr_.status) ptr_.status->ClearTexts();
}

void NPanelsHost::setSnapLine(int message) {
  if (ptr_.status) ptr_.status->SetSnapText(message);
}

void NPanelsHost::showTopBarMode(int mode) {
  if (ptr_.toolMenu2) ptr_.toolMenu2->ShowMode(mode, true);
}

// Without a tool bar the caller's default comes back, so a tool reading a number always gets a
// usable value.
double NPanelsHost::topBarNumber(int i, double def) {
  return ptr_.toolMenu2 ? ptr_.toolMenu2->NumberValue(i, def) : def;
}

void NPanelsHost::setTopBarNumber(int i, double v) {
  if (ptr_.toolMenu2) ptr_.toolMenu2->SetNumber(i, v);
}

// Only the NMenu2 kind of tool bar has locks; if the bar is missing or of another type, the cast
// yields null and the lock reads as off.
bool NPanelsHost::topBarLock(int i) {
  const auto* bar = dynamic_cast<const NMenu2*>(ptr_.toolMenu2);
  return bar && bar->toggleOn(i);
}

bool NPanelsHost::topBarOption(int i) { return ptr_.toolMenu2 && ptr_.toolMenu2->IsChecked(i); }

void NPanelsHost::checkTopBarOption(int i) {
  if (ptr_.toolMenu2) ptr_.toolMenu2->Check(i);
}

void NPanelsHost::enableTopBar(bool on) {
  if (!ptr_.toolMenu2) return;
  if (on)
    ptr_.toolMenu2->EnableButtons();
  else
    ptr_.toolMenu2->DisableButtons();
}

// Without an input window the result is NInputWin::NoFieldValue, so callers must compare against
// that value to tell that no input came.
double NPanelsHost::inputField(int i) {
  return ptr_.input ? ptr_.input->FieldValue(i) : NInputWin::NoFieldValue;
}

void NPanelsHost::clearInput() {
  if (ptr_.input) ptr_.input->ClearFields();
}

void NPanelsHost::hideInputLabels() {
  if (ptr_.input) ptr_.input->HideLabels();
}

// value goes in as the dialog's starting number and is overwritten only on confirmation; on cancel
// it keeps its old content and false is returned.
bool NPanelsHost::askValue(int titleMessage, int labelMessage, int picture,
                           const std::string& help, double& value) {
  QWidget* parent = ptr_.cadWin ? ptr_.cadWin->window() : nullptr;
  NDlg01 dlg(ptr_.ui, parent, titleMessage, labelMessage, value, picture);
  dlg.setHelpName(help);
  if (dlg.Execute() != NDlgWin::ResultOk) return false;
  value = dlg.decimalValue(0);
  return true;
}

bool NPanelsHost::askValues(int titleMessage, int picture, const std::string& help,
                            const std::vector<int>& labels, std::vector<std::string>& texts) {
  QWidget* parent = ptr_.cadWin ? ptr_.cadWin->window() : nullptr;
  // One row per label; texts may be shorter than labels, e.g. 3 labels with 1 text give rows two
  // and three empty.
  NDlg01 dlg(ptr_.ui, parent, titleMessage, static_cast<int>(labels.size()), picture);
  for (std::size_t i = 0; i < labels.size(); ++i)
    dlg.addRow(labels[i], i < texts.size() ? QString::fromStdString(texts[i]) : QString());
  dlg.setHelpName(help);
  if (dlg.Execute() != NDlgWin::ResultOk) return false;
  // After confirmation texts holds exactly one entry per label; any extra entries the caller
  // passed are dropped, and a row whose textValue gives nothing stays empty.
  texts.assign(labels.size(), std::string());
  for (std::size_t i = 0; i < labels.size(); ++i)
    if (auto t = dlg.textValue(static_cast<int>(i))) texts[i] = *t;
  return true;
}

bool NPanelsHost::askLayer(int titleMessage, int labelMessage, std::string& name) {
  QWidget* parent = ptr_.cadWin ? ptr_.cadWin->window() : nullptr;
  std::vector<std::string> names;
  // Without a CAD store the dialog still opens, with an empty list.
  if (ptr_.cadStore) {
    // The used layers in number order.
    std::vector<std::pair<int, std::string>> byNumber;
    for (const NLayer& l : ptr_.cadStore->layerTable)
      if (l.inUse()) byNumber.emplace_back(l.number, l.name);
    // The pairs sort by layer number first, so the list follows the numbers, not the table's
    // order.
    std::sort(byNumber.begin(), byNumber.end());
    for (auto& [n, s] : byNumber) names.push_back(s);
  }
  NDlgLayer dlg(ptr_.ui, parent, titleMessage, labelMessage, names);
  if (dlg.Execute() != NDlgWin::ResultOk) return false;
  // name is written only when the dialog was confirmed.
  name = dlg.result();
  return true;
}

void NPanelsHost::refreshLayers() {
  if (ptr_.cadStore) ptr_.cadStore->updateLayerList();
}

void NPanelsHost::columnBack() {
  if (ptr_.toolMenu1) ptr_.toolMenu1->Back();
}

void NPanelsHost::columnShowLevel(int level) {
  if (ptr_.toolMenu1) ptr_.toolMenu1->ShowLevel(level, true);
}

void NPanelsHost::columnResetPressed() {
  if (ptr_.toolMenu1) ptr_.toolMenu1->ResetPressed();
}

void NPanelsHost::columnEnableButtons() {
  if (ptr_.toolMenu1) ptr_.toolMenu1->EnableButtons();
}

void NPanelsHost::columnDisableButtons() {
  if (ptr_.toolMenu1) ptr_.toolMenu1->DisableButtons();
}

void NPanelsHost::columnPushLevel() {
  if (ptr_.toolMenu1) ptr_.toolMenu1->PushLevel();
}

// Reports level 0 when there is no tool column.
int NPanelsHost::columnLevel() { return ptr_.toolMenu1 ? ptr_.toolMenu1->level : 0; }

NDrawWin* NPanelsHost::cadWindow() { return ptr_.cadWin; }

NDrawWin* NPanelsHost::camWindow() { return ptr_.camWin; }

bool NPanelsHost::camShown() { return ptr_.camShown; }

bool NPanelsHost::ctrlHeld() {
  // True when the registry flag is set or when Control is down right now; queryKeyboardModifiers
  // asks for the current key state rather than the last key event.
  return ptr_.ctrlHeld || (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier);
}
