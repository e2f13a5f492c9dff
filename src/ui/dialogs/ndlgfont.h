// The text dialog: the text in a multi-line editor with its tool bar, and how it is laid out
// (height and the three spacings, optionally following the height, angle, circle radius,
// alignment, straight or circular path, font). It makes no element: the text tool, the text
// file reader and the edit-text tool place what it returns.
#pragma once
#include <QPlainTextEdit>
#include <functional>

#include "dialogs/ndlgwin.h"
#include "port/nport.h"

class QGroupBox;
class QListWidget;

class NDlgFont : public NDlgWin {
 public:
  // Wider and taller than the classic 495 x 305: the buttons' captions and the font list of
  // the desktop's fonts need the room (the editor takes the extra width).
  static constexpr int Width = 560, Height = 322;
  // Control ids.
  enum : int {
    IdHeight = 1150, IdCharSpacing, IdBlank, IdLineSpacing, IdAngle, IdRadius,
    IdEditor = 1200,
    IdLeft = 1250, IdCenter, IdRight, IdStraight, IdRoundIn, IdRoundOut,
    IdAuto = 1300,
    IdFonts = 1400,
    IdToolFirst = 1450,
  };
  // The editor's tool bar, in order.
  enum Tool { Clear, Open, SaveAs, Cut, Copy, Paste, Find, Replace, Undo, Tools };

  NDlgFont(NUiEnv& ui, QWidget* parent, int titleMessage);

  // Shows settings, runs the dialog and on OK writes every setting and the text back (lines
  // separated by CR LF, Latin-1). 1 for OK; 2 for Cancel, and settings are left alone.
  int run(NTextSettings& settings);
  // The controls as run() fills them, without running: for tests and the script.
  void present(const NTextSettings& settings);
  // What OK takes from the controls; unshowable receives the characters that became '?'.
  NTextSettings taken(int* unshowable = nullptr) const;

  // The controls.
  NInp* field(int id) const;
  NCheckBox* autoBox() const { return auto_; }
  NRadioBut* radio(int id) const;
  QListWidget* fonts() const { return fonts_; }
  QPlainTextEdit* editor() const { return editor_; }
  NButton* tool(Tool t) const { return tools_[t]; }
  void runTool(Tool t);

  // Tests answer the editor's file dialogs: the chosen path, empty for Cancel.
  std::function<QString()> openDialogHook;
  std::function<QString()> saveDialogHook;
  // The find and replace dialogs answered without showing them: what to find, what to put in
  // its place (replace only), and whether to replace every one.
  struct Search {
    QString find, replaceWith;
    bool all = false;
  };
  std::function<bool(bool replacing, Search& s)> searchHook;

  static constexpr int MsgReplaceAll = 360;
  static constexpr int MsgNotFound = 361;

 protected:
  void controlChanged(int id) override;
  void onOk() override;
  void fillScripted(const std::vector<std::string>& values) override;

 private:
  void build();
  void heightChanged();
  void autoChanged();
  void pathChanged();
  void mark(int radioId);
  void openFile();
  void saveFile();
  void search(bool replacing);
  bool findNext(const QString& what);
  // The main window's caption stays as it was around a file dialog.
  QString askFile(bool save);

  NCheckBox* auto_ = nullptr;
  QListWidget* fonts_ = nullptr;
  QPlainTextEdit* editor_ = nullptr;
  NButton* tools_[Tools] = {};
  std::uint32_t style_ = 0;   // the bits the dialog passes through
  NTextSettings result_;
  bool scriptRefused_ = false;
};
