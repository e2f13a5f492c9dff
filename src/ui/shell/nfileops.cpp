#include "shell/nfileops.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "draw/ndrawwin.h"
#include "draw/ninfowin.h"
#include "draw/nstatewin.h"
#include "draw/nview.h"
#include "formats/nimportreport.h"
#include "qtport/nuienv.h"
#include "shell/nclientwin.h"
#include "shell/nformats.h"
#include "shell/npointers.h"
#include "shell/nrecent.h"

NFileOps::NFileOps(NPointers& pointers, NRecentFiles& recent) : ptr_(pointers), recent_(recent) {}

void NFileOps::addRecent(const std::string& name) {
  recent_.add(name);
  recent_.save(ptr_.ui.env.ini.settingsPath());
  if (recentChanged) recentChanged();
}

namespace {

// The reason a reader or writer gave, without the "cannot read NAME: " that repeats the name.
std::string reasonOnly(const std::string& reason, const std::string& name) {
  for (const char* verb : {"cannot read ", "cannot write "}) {
    const std::string prefix = verb + name + ": ";
    if (reason.rfind(prefix, 0) == 0) return reason.substr(prefix.size());
  }
  return reason;
}

bool isFolder(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

}  // namespace

QString NFileOps::scriptedFileDialog() {
  // A script answers a file dialog with the path as its one value.
  NQtPort& port = ptr_.ui.port;
  const auto a = port.takeAnswer();
  if (!a) {
    port.note("file dialog cancelled: the script gave no answer");
    return {};
  }
  if (!a->ok || a->values.empty()) return {};
  std::string path = a->values[0];
  if (!path.empty() && path[0] != '/' && !ptr_.scriptBase.empty())
    path = ptr_.scriptBase + (ptr_.scriptBase.back() == '/' ? "" : "/") + path;
  return fromPath(path);
}

QString NFileOps::untitledCaption() const {
  return QStringLiteral("Millvane - ") + ptr_.ui.msg(MsgUntitled);
}

void NFileOps::reportFailure(int message, const std::string& name, const std::string& reason) {
  // The catalog text, then which file and why, as the command-line tool tells it.
  std::string text = ptr_.ui.env.msg.str(message) + "\n\n" + name;
  const std::string why = reasonOnly(reason, name);
  if (!why.empty()) text += "\n" + why;
  ptr_.ui.env.msg.boxText(text, 0, NBox::Ok | NBox::IconError);
}

QString NFileOps::dialogFolder(const std::string& settingFolder) const {
  // The folder of the drawing on screen, else the one last used, else the folder the settings
  // name (when it exists), else the user's home.
  if (ptr_.cadStore && !ptr_.cadStore->fileName.empty()) {
    const QString folder = QFileInfo(fromPath(ptr_.cadStore->fileName)).absolutePath();
    if (isFolder(folder)) return folder;
  }
  if (isFolder(lastFolder_)) return lastFolder_;
  const QString setting = fromPath(settingFolder);
  if (isFolder(setting)) return setting;
  return QDir::homePath();
}

void NFileOps::openFile(const char* name, bool toCad) {
  NEnv& env = ptr_.ui.env;
  env.ini.logText("OpenFile:");
  env.ini.logText(name ? name : "");
  NDrawWin* win = toCad ? ptr_.cadWin : ptr_.camWin;
  NInfoWin* info = toCad ? ptr_.infoCad : ptr_.infoCam;
  env.ini.logText(toCad ? "Open in CAD Window" : "Open in CAM Window");
  if (!name || !win) return;
  NGraphic& g = win->store();
  win->EraseOverlays();
  const std::string ext = extensionUpper(name);
  env.ini.logText("Extension:");
  env.ini.logText(ext);

  // The file is read into the emptied store; the drawing that was there comes back when the
  // read fails or is cancelled, so that a bad file never costs the user their drawing.
  // The extension chooses the reader; a file whose extension names none is recognised by its
  // first bytes when they leave no doubt.
  NGraphic::Saved previous = g.takeDrawing();
  const NFormat* format = formatOfFile(name);
  const NDrawingKind kind = format ? format->kind : NDrawingKind::Unknown;
  std::string error = "unknown file type";
  NImportReport report;
  const bool ok = kind != NDrawingKind::Unknown && ptr_.nc &&
                  readDrawingFile(env, name, g, *ptr_.nc, &error, &report, &textFileSettings);
  if (!ok) {
    env.ini.logText(error);
    g.restoreDrawing(std::move(previous));
    if (ptr_.status) {
      ptr_.status->EndProgress();
      ptr_.status->ClearTexts();
    }
    win->Repaint();
    if (error != kReadCancelled) reportFailure(2, name, error);
    return;
  }
  previous = NGraphic::Saved{};

  if (toCad) {
    if (ptr_.camStore) ptr_.camStore->watchFile = 0;
    if (ptr_.client) {
      ptr_.client->setCamMode(false);
      env.ini.logText("CAM Mode deactivated");
    }
  }
  if (kind == NDrawingKind::Plt) env.ini.logText("HPGL loaded");
  if (kind == NDrawingKind::Ger) env.ini.logText("GERBER loaded");
  if (kind == NDrawingKind::Nc) env.ini.logText("NC loaded");
  g.rememberFile(name);
  g.watchFile = 1;
  // Only files that were read go into the recent-files list.
  addRecent(name);
  lastFolder_ = QFileInfo(fromPath(name)).absolutePath();
  if (ptr_.client) ptr_.client->layoutChildren();
  if (setCaption && toCad) setCaption(QStringLiteral("Millvane - ") + fromPath(name));
  NView::zoomAll(g, win->width(), win->height());
  env.ini.logText("Set Data to Info-Window:");
  if (info) {
    info->ShowStore(g);
    info->ShowReport(report.text());
    info->update();
  }
  // What the reader passed over is told on the status line: "3 kinds of entity skipped".
  const int skipped = report.skippedKinds();
  if (skipped > 0 && ptr_.status)
    ptr_.status->SetMainText(QString::number(skipped) + QLatin1Char(' ') +
                             QString::fromStdString(env.msg.str(skipped == 1 ? MsgSkippedKind : MsgSkippedKinds)));
  win->Repaint();
}

bool NFileOps::saveFile(const std::string& name) {
  NEnv& env = ptr_.ui.env;
  std::string error;
  // Another extension has no writer: nothing is written, and the user is told so.
  if (!ptr_.cadStore || !writeDrawingFile(env, name, *ptr_.cadStore, &error)) {
    reportFailure(27, name, error);
    return false;
  }
  addRecent(name);
  lastFolder_ = QFileInfo(fromPath(name)).absolutePath();
  return true;
}

void NFileOps::cmFileNew() {
  NDrawWin* cad = ptr_.cadWin;
  if (!cad) return;
  cad->EraseOverlays();
  cad->store().init();
  NView::zoomAll(cad->store(), cad->width(), cad->height());
  if (ptr_.client) ptr_.client->setCamMode(false);
  if (ptr_.infoCad) ptr_.infoCad->ShowStore(cad->store());
  if (ptr_.client) ptr_.client->layoutChildren();
  cad->Repaint();
  if (setCaption) setCaption(untitledCaption());
}

void NFileOps::cmFileOpen(QWidget* parent) {
  NEnv& env = ptr_.ui.env;
  env.ini.logText("CmFileOpen");
  QString path;
  if (openDialogHook) {
    path = openDialogHook();
  } else if (ptr_.ui.port.scripted) {
    path = scriptedFileDialog();
  } else {
    path = QFileDialog::getOpenFileName(
        parent, QString(), dialogFolder(env.ini.DXFPath),
        openDialogFilters().join(QStringLiteral(";;")));
  }
  if (path.isEmpty()) return;
  const std::string file = toPath(path);
  env.ini.logText("Selected File (fileTitle):");
  env.ini.logText(toPath(QFileInfo(path).fileName()));
  env.ini.logText("Selected File (data.FileName):");
  env.ini.logText(file);
  env.ini.logText("Selected File (filePath):");
  env.ini.logText(file);
  // The drawing on screen stays until the new one has been read.
  env.ini.logText("MAXPATH:");
  env.ini.logInt(260);
  openFile(file, true);
}

void NFileOps::cmFileSaveAs(QWidget* parent) {
  NEnv& env = ptr_.ui.env;
  // Elements of a layer that is switched off are saved too: only an empty drawing has nothing.
  if (!ptr_.cadStore || !ptr_.cadStore->hasArray() || ptr_.cadStore->countInDrawing() == 0) {
    env.msg.box(255, 0, NBox::Ok);
    return;
  }
  QString path;
  if (saveDialogHook) {
    path = saveDialogHook();
  } else if (ptr_.ui.port.scripted) {
    path = scriptedFileDialog();
  } else {
    QFileDialog dlg(parent);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDirectory(dialogFolder(env.ini.DXFPath));
    const QStringList filters = saveDialogFilters();
    dlg.setNameFilters(filters);
    dlg.setDefaultSuffix(defaultSuffixOf(filters.value(0)));
    QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg,
                     [&dlg](const QString& f) { dlg.setDefaultSuffix(defaultSuffixOf(f)); });
    if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
      path = dlg.selectedFiles().first();
  }
  if (path.isEmpty()) return;
  const std::string file = toPath(path);
  // Reading back a file that was not written would replace the drawing by an old file.
  if (!saveFile(file)) return;
  const NFormat* written = writerFor(file);
  if (written && written->kind != NDrawingKind::Txt) openFile(file, true);
}

QString NFileOps::askOpenPath(QWidget* parent, const QString& folder, const QStringList& filters) {
  if (openDialogHook) return openDialogHook();
  if (ptr_.ui.port.scripted) return scriptedFileDialog();
  return QFileDialog::getOpenFileName(parent, QString(), folder, filters.join(QStringLiteral(";;")));
}

QString NFileOps::askSavePath(QWidget* parent, const QString& folder, const QStringList& filters,
                              const QString& proposed, const QString& suffix) {
  if (saveDialogHook) return saveDialogHook();
  if (ptr_.ui.port.scripted) return scriptedFileDialog();
  QFileDialog dlg(parent);
  dlg.setAcceptMode(QFileDialog::AcceptSave);
  dlg.setDirectory(folder);
  dlg.setNameFilters(filters);
  dlg.setDefaultSuffix(suffix);
  if (!proposed.isEmpty()) dlg.selectFile(proposed);
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
  return dlg.selectedFiles().first();
}

void NFileOps::checkStore(NGraphic& g, bool cad) {
  if (g.fileUnchanged() || !g.watchFile) return;
  NEnv& env = ptr_.ui.env;
  g.watchFile = 0;
  const std::string name = g.fileName;
  const std::string text = env.msg.str(275) + "\n" + name + "\n" + env.msg.str(277);
  const int answer = env.msg.boxText(text, 276, NBox::YesNo | NBox::IconWarning);
  if (answer == NBox::AnsYes)
    openFile(name, cad);
  else
    g.rememberFile(name.c_str());
  g.watchFile = 1;
}

void NFileOps::checkFilesChanged() {
  // The question box itself activates the window again when it closes.
  if (checking_) return;
  checking_ = true;
  if (ptr_.cadStore) checkStore(*ptr_.cadStore, true);
  if (ptr_.camStore) checkStore(*ptr_.camStore, false);
  checking_ = false;
}
