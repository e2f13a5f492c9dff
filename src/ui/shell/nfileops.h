// Opening and saving: every way of opening a file ends in openFile, which chooses the reader
// by the extension; saving writes the CAD store as DXF or text. The file dialogs live here
// too; tests replace them with hooks.
#pragma once
#include <QString>
#include <functional>
#include <string>

#include "port/nport.h"

struct NPointers;
class NRecentFiles;
class NGraphic;
class QWidget;

class NFileOps {
 public:
  // Catalog messages: "kinds of entity skipped", after the number of kinds; "kind of entity
  // skipped" after a 1.
  static constexpr int MsgSkippedKinds = 380;
  static constexpr int MsgSkippedKind = 272;

  NFileOps(NPointers& pointers, NRecentFiles& recent);

  // Loads name into the CAD store (toCad) or the CAM store; null does nothing but log.
  void openFile(const char* name, bool toCad);
  void openFile(const std::string& name, bool toCad) { openFile(name.c_str(), toCad); }
  // Writes the CAD store (.DXF or .TXT); false when the writer failed.
  bool saveFile(const std::string& name);
  // Asks once per outside change of a loaded file whether to read it again.
  void checkFilesChanged();
  void cmFileNew();
  void cmFileOpen(QWidget* parent);
  void cmFileSaveAs(QWidget* parent);

  // A file dialog for another purpose than the drawing (NC programs): Qt's filters ("NC (*.nc)"),
  // the folder it starts in, the name it proposes and the extension added to a name without one
  // (save only). A script answers it as the drawing's dialogs; tests through the hooks. Empty
  // when cancelled. The open dialog takes existing files only; the save dialog asks before
  // overwriting.
  QString askOpenPath(QWidget* parent, const QString& folder, const QStringList& filters);
  QString askSavePath(QWidget* parent, const QString& folder, const QStringList& filters,
                      const QString& proposed, const QString& suffix);

  // The caption of an empty drawing ("Millvane - untitled").
  QString untitledCaption() const;
  // The message box of a failed read (message 2) or write (27): the catalog text, the file's
  // name and the reason.
  void reportFailure(int message, const std::string& name, const std::string& reason);
  // Where a file dialog starts: the folder of the drawing on screen, else the last folder used,
  // else settingFolder when it exists, else the home folder.
  QString dialogFolder(const std::string& settingFolder) const;

  static constexpr int MsgUntitled = 397;

  // The frame caption; the recent-files list changed.
  std::function<void(const QString&)> setCaption;
  std::function<void()> recentChanged;
  // Tests answer the file dialogs: the chosen path, empty for Cancel.
  std::function<QString()> openDialogHook;
  std::function<QString()> saveDialogHook;

  // The text dialog's settings for text files, kept from one file to the next.
  NTextSettings textFileSettings;

 private:
  QString scriptedFileDialog();
  void addRecent(const std::string& name);
  void checkStore(NGraphic& g, bool cad);

  NPointers& ptr_;
  NRecentFiles& recent_;
  bool checking_ = false;
  QString lastFolder_;
};
