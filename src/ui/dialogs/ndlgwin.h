// The modal dialog base and the value dialog. Dialogs are built in code at fixed positions;
// their number fields form the Tab order, Enter means OK and Escape Cancel.
#pragma once
#include <QDialog>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/ncontrols.h"

struct NUiEnv;

class NDlgWin : public QDialog, public NControlOwner {
 public:
  enum Result { ResultOk = 1, ResultCancel = 2 };

  // width and height: the outer size of the dialog, frame and caption included (the classic
  // decorated window); the client area is what remains inside.
  NDlgWin(NUiEnv& ui, QWidget* parent, int titleMessage, int width, int height);
  ~NDlgWin() override;

  // Runs the dialog modally: 1 for OK, 2 for Cancel, Escape or closing. In a script run the
  // script's queued answer fills and confirms it instead, without showing it.
  int Execute();

  void setRowCount(int n);
  int rowCount() const { return rowCount_; }
  // Results of the rows, copied from the fields when OK is pressed.
  long long wholeValue(int row) const;                // 1 when missing or empty
  float decimalValue(int row) const;                  // 0 when missing or empty
  std::optional<std::string> textValue(int row) const;  // none when missing or empty
  // Gives field i the focus and selects its text.
  void focusField(int i);
  int focusedField() const;

  void setHelpName(const std::string& name) { helpName_ = name.substr(0, 127); }
  const std::string& helpName() const { return helpName_; }

  // The controls, in Tab order for the fields.
  std::vector<NInp*> fields;
  std::vector<NStatic*> labels;
  std::vector<NButton*> buttons;
  std::vector<NRadioBut*> radios;
  std::vector<NCheckBox*> checks;
  std::vector<QWidget*> others;
  std::vector<NBmp*> pictures;

  // Client sizes for an outer size.
  static int clientWidth(int width) { return width - 6; }
  static int clientHeight(int height) { return height - 29; }

 protected:
  void controlKey(QWidget* from, QKeyEvent* event) override;
  void controlChanged(int id) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

  // What the keys and the three standard buttons do.
  virtual void onOk();
  virtual void onCancel() { done(ResultCancel); }
  virtual void onHelp();
  // A radio button was marked: the others of its group lose their mark.
  virtual void radioMarked(NRadioBut* marked);

  // The OK, Cancel and Help buttons at the bottom right, measured from the outer size.
  void addStandardButtons(int firstId, int tipOk, int tipCancel, int tipHelp);
  // A script's values into the input rows, in order ("" empties one).
  virtual void fillScripted(const std::vector<std::string>& values);
  void copyRowValues();
  void moveFocus(QWidget* from, bool forward);

  NUiEnv& ui_;
  int width_, height_;

 private:
  int executeScripted();

  int rowCount_ = 0;
  int focused_ = -1;
  std::vector<std::optional<std::string>> rowValues_;
  std::string helpName_;
};

// The value dialog: a picture, rows of label and number field, OK, Cancel and Help.
class NDlg01 : public NDlgWin {
 public:
  static constexpr int Width = 318, Height = 185;

  // rows empty rows, filled by addRow.
  NDlg01(NUiEnv& ui, QWidget* parent, int titleMessage, int rows, int picture);
  // One row holding text, a decimal (five places, trimmed) or a whole number.
  NDlg01(NUiEnv& ui, QWidget* parent, int titleMessage, int labelMessage, const QString& text,
         int picture);
  NDlg01(NUiEnv& ui, QWidget* parent, int titleMessage, int labelMessage, double value,
         int picture);
  NDlg01(NUiEnv& ui, QWidget* parent, int titleMessage, int labelMessage, int value, int picture);

  // Fills the first free row; nothing when every row is taken.
  void addRow(int labelMessage, const QString& text);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void build(int rows, int picture);
  int used_ = 0;
};
