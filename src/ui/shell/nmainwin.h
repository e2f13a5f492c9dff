// The main window: the frame with the menu, the client with all panels and both drawing
// windows, the recent-files list, dropped files, closing with a question, the start-up picture.
#pragma once
#include <QMainWindow>
#include <memory>
#include <string>

#include "shell/nfileops.h"
#include "shell/npointers.h"
#include "shell/nrecent.h"

class NClientWin;
class NNcOrder;
class NBmpWin;
class NScript;
class NPrintJob;
class QMenu;
class QAction;

class NMainWin : public QMainWindow {
 public:
  struct Options {
    std::string pendingFile;  // opened at the first paint
    bool splash = true;       // show the start-up picture
    std::string scriptBase;   // where relative names of commands are taken; empty: the cwd
  };

  NMainWin(NUiEnv& ui, const Options& options);
  ~NMainWin() override;

  NPointers& pointers() { return ptr_; }
  NClientWin& client() { return *client_; }
  NFileOps& files() { return files_; }
  NRecentFiles& recent() { return recent_; }
  NBmpWin* splash() const { return splash_.get(); }

  // Shows the window where it was when the program ended last (the section [Window] of the
  // settings file), maximised the first time; from then on closing the window remembers its
  // place.
  void showInLastPlace();
  bool savePlace();
  static constexpr const char* kPlaceSection = "Window";

  // Asks message 333; true when the user answers OK.
  bool canClose();
  // The commands of the menu.
  void cmFileNew() { files_.cmFileNew(); }
  void cmMruFile(int index);
  void cmHelpContents();
  void cmHelpAbout();
  void cmUndo();
  void cmRedo();
  void cmOptions();
  // Printing (the printer is made on first use).
  NPrintJob& print();
  void cmPrintPreview();
  void cmPrint();
  void cmPrintSetup();
  void cmExportPdf();
  // Runs a script file (see NScript); false with "FILE:LINE: reason".
  bool runScript(const std::string& file, std::string& error);
  bool scriptAskedToQuit() const;
  NScript& script() { return *script_; }
  // A view tool chosen from the View menu, as its key would choose it.
  void viewTool(int tool);

  // Catalog texts of the menu beyond the tool column's.
  static constexpr int MsgAbout = 390, MsgPrintSetup = 391, MsgExit = 392, MsgFile = 393;
  static constexpr int MsgWheelZooms = 388, MsgMiddleDrags = 389, MsgExportPdf = 384;
  // Opens the first of the dropped files when the drawing may be replaced.
  void dropFiles(const QStringList& paths);
  void closeSplash();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildMenu();
  void rebuildRecentMenu();
  void setHelpMode(bool on);
  // Runs a menu command, unless the context-help mode swallows it.
  void command(const std::function<void()>& run);

  NUiEnv& ui_;
  NPointers ptr_;
  std::unique_ptr<NNcOrder> nc_;
  std::unique_ptr<NScript> script_;
  std::unique_ptr<NPrintJob> print_;
  NRecentFiles recent_;
  NFileOps files_;
  NClientWin* client_ = nullptr;
  std::unique_ptr<NBmpWin> splash_;
  QMenu* fileMenu_ = nullptr;
  QAction* exitSeparator_ = nullptr;
  std::vector<QAction*> recentActions_;
  bool helpMode_ = false;
  bool remembersPlace_ = false;
};
