#include "shell/nfileops.h"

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

void NFileOps::openFile(const char* name, bool toCad) {
  NEnv& env = ptr_.ui.env;
  env.ini.logText("OpenFile:");
  env.ini.logText(name ? name : "");
  NDrawWin* win = toCad ? ptr_.cadWin : ptr_.camWin;
  NInfoWin* info = toCad ? ptr_.infoCad : ptr_.infoCam;
  if (toCad) {
    env.ini.logText("Open in CAD Window");
    if (ptr_.camStore) ptr_.camStore->watchFile = 0;
  } else {
    env.ini.logText("Open in CAM Window");
  }
  if (!name || !win) return;
  NGraphic& g = win->store();
  win->EraseOverlays();
  g.init();
  g.rememberFile(name);
  g.watchFile = 1;
  addRecent(name);
  const std::string ext = extensionUpper(name);
  env.ini.logText("Extension:");
  env.ini.logText(ext);
  if (toCad && ptr_.client) {
    ptr_.client->setCamMode(false);
    env.ini.logText("CAM Mode deactivated");
  }
  if (ptr_.client) ptr_.client->layoutChildren();
  const QString caption = QStringLiteral("Millvane - ") + fromPath(name);

  // The extension chooses the reader; a file whose extension names none is recognised by its
  // first bytes when they leave no doubt.
  const NFormat* format = formatOfFile(name);
  const NDrawingKind kind = format ? format->kind : NDrawingKind::Unknown;
  NImportReport report;
  bool read = false;
  if (kind != NDrawingKind::Unknown) {
    std::string error;
    if (ptr_.nc && readDrawingFile(env, name, g, *ptr_.nc, &error, &report)) {
      read = true;
      if (kind == NDrawingKind::Plt) env.ini.logText("HPGL loaded");
      if (kind == NDrawingKind::Ger) env.ini.logText("GERBER loaded");
      if (kind == NDrawingKind::Nc) env.ini.logText("NC loaded");
      if (g.fileName.empty()) g.rememberFile(name);
      if (setCaption) setCaption(caption);
    } else {
      env.ini.logText(error);
      if (kind != NDrawingKind::Txt && ptr_.status) {
        ptr_.status->EndProgress();
        ptr_.status->ClearTexts();
      }
      // A failed read leaves an empty, usable drawing that still knows its file.
      g.init();
      g.rememberFile(name);
      g.watchFile = 1;
      // The reader's reason beside the message, so that a damaged file is told from a missing one.
      env.msg.boxText(env.msg.str(2) + (error.empty() ? std::string() : "\n" + error), 0, NBox::Ok);
    }
  }
  NView::zoomAll(g, win->width(), win->height());
  env.ini.logText("Set Data to Info-Window:");
  if (info) {
    info->ShowStore(g);
    info->ShowReport(read ? report.text() : std::string());
    info->update();
  }
  // What the reader passed over is told on the status line: "3 kinds of entity skipped".
  if (read && report.skippedKinds() > 0 && ptr_.status)
    ptr_.status->SetMainText(QString::number(report.skippedKinds()) + QLatin1Char(' ') +
                             QString::fromStdString(env.msg.str(MsgSkippedKinds)));
  win->Repaint();
}

bool NFileOps::saveFile(const std::string& name) {
  NEnv& env = ptr_.ui.env;
  addRecent(name);
  // Another extension has no writer: nothing is written, and the user is told so.
  if (!ptr_.cadStore || !writeDrawingFile(env, name, *ptr_.cadStore)) {
    env.msg.box(27, 0, NBox::Ok);
    return false;
  }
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
  if (setCaption) setCaption(QStringLiteral("Millvane"));
}

void NFileOps::cmFileOpen(QWidget* parent) {
  NEnv& env = ptr_.ui.env;
  env.ini.logText("CmFileOpen");
  QString path;
  if (openDialogHook) {
    path = openDialogHook();
  } else {
    path = QFileDialog::getOpenFileName(
        parent, QString(), QString(),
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
  env.ini.logText("Reset old graphic:");
  if (ptr_.cadWin) {
    ptr_.cadWin->EraseOverlays();
    ptr_.cadWin->store().init();
    ptr_.cadWin->Repaint();
  }
  env.ini.logText("Selected File (filePath):");
  env.ini.logText(file);
  env.ini.logText("MAXPATH:");
  env.ini.logInt(260);
  openFile(file, true);
}

void NFileOps::cmFileSaveAs(QWidget* parent) {
  NEnv& env = ptr_.ui.env;
  if (!ptr_.cadStore || !ptr_.cadStore->hasArray() || ptr_.cadStore->countVisible() == 0) {
    env.msg.box(255, 0, NBox::Ok);
    return;
  }
  QString path;
  if (saveDialogHook) {
    path = saveDialogHook();
  } else {
    QFileDialog dlg(parent);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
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
