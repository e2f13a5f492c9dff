#include "shell/nmainwin.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QTimer>

#include "dialogs/ndlgoptions.h"
#include "draw/ndrawwin.h"
#include "draw/ninfowin.h"
#include "draw/nsmallwins.h"
#include "nc/nncorder.h"
#include "qtport/nuienv.h"
#include "shell/nclientwin.h"

#ifndef MILLVANE_VERSION
#define MILLVANE_VERSION "0"
#endif

NMainWin::NMainWin(NUiEnv& ui, const Options& options)
    : ui_(ui), ptr_(ui), nc_(std::make_unique<NNcOrder>(ui.env)), files_(ptr_, recent_) {
  ptr_.files = &files_;
  ptr_.nc = nc_.get();
  setWindowTitle(QStringLiteral("Millvane"));
  setWindowIcon(ui.icons.icon(1));
  setAcceptDrops(true);
  ui.port.setDialogParent(this);
  recent_.load(ui.env.ini.settingsPath());

  if (options.splash) {
    splash_ = std::make_unique<NBmpWin>(ui);
    splash_->show();
  }
  client_ = new NClientWin(ptr_, this);
  setCentralWidget(client_);
  client_->setPendingFile(options.pendingFile);
  client_->setFocus();
  client_->onFirstDrawing = [this](bool filePending) {
    if (!filePending)
      closeSplash();
    else
      QTimer::singleShot(1000, this, [this] { closeSplash(); });
  };
  client_->onUndo = [this] { cmUndo(); };
  client_->onRedo = [this] { cmRedo(); };
  files_.setCaption = [this](const QString& c) { setWindowTitle(c); };
  files_.recentChanged = [this] { rebuildRecentMenu(); };

  buildMenu();
  resize(640, 452);
}

NMainWin::~NMainWin() {
  if (helpMode_) setHelpMode(false);
  // The windows go while the objects they reach (pointers, NC object, files) still live.
  delete client_;
  client_ = nullptr;
  closeSplash();
  ui_.port.setDialogParent(nullptr);
}

void NMainWin::command(const std::function<void()>& run) {
  if (helpMode_) {
    setHelpMode(false);
    return;
  }
  run();
}

void NMainWin::buildMenu() {
  QMenuBar* bar = menuBar();
  fileMenu_ = bar->addMenu(QStringLiteral("&File"));
  auto add = [this](QMenu* m, const QString& text, const std::function<void()>& run) {
    QAction* a = m->addAction(text);
    connect(a, &QAction::triggered, this, [this, run] { command(run); });
    return a;
  };
  add(fileMenu_, QStringLiteral("&New"), [this] { cmFileNew(); });
  add(fileMenu_, QStringLiteral("O&pen..."), [this] { files_.cmFileOpen(this); });
  fileMenu_->addSeparator();
  add(fileMenu_, QStringLiteral("&Save As..."), [this] { files_.cmFileSaveAs(this); });
  fileMenu_->addSeparator();
  for (const char* text : {"Print Pre&view...", "&Print...", "Print Set&up..."})
    add(fileMenu_, QString::fromLatin1(text), [] {})->setEnabled(false);
  exitSeparator_ = fileMenu_->addSeparator();
  add(fileMenu_, QStringLiteral("E&xit\tAlt+F4"), [this] { close(); });

  QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
  add(edit, QStringLiteral("&UNDO\tU"), [this] { cmUndo(); });
  add(edit, QStringLiteral("&REDO\tShift+U"), [this] { cmRedo(); });
  edit->addSeparator();
  add(edit, QStringLiteral("&Options..."), [this] { cmOptions(); });
  auto* undoKey = new QAction(this);
  undoKey->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Backspace));
  connect(undoKey, &QAction::triggered, this, [this] { command([this] { cmUndo(); }); });
  addAction(undoKey);

  QMenu* help = bar->addMenu(QStringLiteral("&Help"));
  QAction* contents = add(help, QStringLiteral("&Contents"), [this] { cmHelpContents(); });
  contents->setShortcut(QKeySequence(Qt::Key_F1));
  add(help, QStringLiteral("&About..."), [this] { cmHelpAbout(); });
  auto* contextHelp = new QAction(this);
  contextHelp->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1));
  connect(contextHelp, &QAction::triggered, this, [this] { setHelpMode(true); });
  addAction(contextHelp);
  rebuildRecentMenu();
}

void NMainWin::rebuildRecentMenu() {
  for (QAction* a : recentActions_) {
    fileMenu_->removeAction(a);
    a->deleteLater();
  }
  recentActions_.clear();
  const auto& entries = recent_.entries();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const QString name = fromPath(entries[i]);
    auto* a = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(name), fileMenu_);
    const int index = static_cast<int>(i);
    connect(a, &QAction::triggered, this, [this, index] { command([this, index] {
      cmMruFile(index);
    }); });
    fileMenu_->insertAction(exitSeparator_, a);
    recentActions_.push_back(a);
  }
  if (!entries.empty()) {
    QAction* sep = new QAction(fileMenu_);
    sep->setSeparator(true);
    fileMenu_->insertAction(recentActions_.front(), sep);
    recentActions_.insert(recentActions_.begin(), sep);
  }
}

void NMainWin::cmMruFile(int index) {
  const auto& entries = recent_.entries();
  if (index < 0 || index >= static_cast<int>(entries.size())) return;
  const std::string path = entries[static_cast<std::size_t>(index)].substr(0, 260);
  files_.openFile(path, true);
}

void NMainWin::cmHelpContents() { ui_.env.msg.showHelp("contents"); }

void NMainWin::cmHelpAbout() {
  QMessageBox about(this);
  about.setWindowTitle(QStringLiteral("About Millvane"));
  about.setIconPixmap(ui_.icons.pixmap(1, 64));
  about.setText(QStringLiteral("<b>Millvane %1</b>").arg(QStringLiteral(MILLVANE_VERSION)));
  about.setInformativeText(
      QStringLiteral("A 2D CAD/CAM workstation: drawings in DXF, HPGL, Gerber, NC and text, "
                     "on layers, turned into NC programs for milling, engraving and cutting "
                     "machines.\n\nProgram folder: %1")
          .arg(fromPath(ui_.env.programFolder())));
  about.exec();
}

void NMainWin::cmUndo() {
  NDrawWin* cad = ptr_.cadWin;
  cad->EraseOverlays();
  cad->store().undo(&cad->dc());
  cad->flush();
}

void NMainWin::cmRedo() {
  NDrawWin* cad = ptr_.cadWin;
  cad->EraseOverlays();
  cad->store().redo(&cad->dc());
  cad->flush();
}

void NMainWin::cmOptions() {
  NDlgOptions dlg(ui_, this, 351);
  dlg.Execute();
  ptr_.cadWin->Repaint();
  ptr_.camWin->Repaint();
}

bool NMainWin::canClose() { return ui_.env.msg.box(333, 276, NBox::OkCancel) == NBox::AnsOk; }

void NMainWin::closeEvent(QCloseEvent* e) {
  if (canClose())
    e->accept();
  else
    e->ignore();
}

void NMainWin::changeEvent(QEvent* e) {
  QMainWindow::changeEvent(e);
  if (e->type() == QEvent::ActivationChange && isActiveWindow())
    QTimer::singleShot(0, this, [this] { files_.checkFilesChanged(); });
}

void NMainWin::dragEnterEvent(QDragEnterEvent* e) {
  if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void NMainWin::dropEvent(QDropEvent* e) {
  QStringList paths;
  for (const QUrl& url : e->mimeData()->urls())
    if (url.isLocalFile()) paths << url.toLocalFile();
  dropFiles(paths);
  e->acceptProposedAction();
}

void NMainWin::dropFiles(const QStringList& paths) {
  if (paths.isEmpty() || !client_->canReplace()) return;
  files_.openFile(toPath(paths.first()), true);
}

void NMainWin::closeSplash() {
  if (splash_) splash_->close();
  splash_.reset();
}

void NMainWin::setHelpMode(bool on) {
  if (on == helpMode_) return;
  helpMode_ = on;
  if (on) {
    QApplication::setOverrideCursor(ui_.icons.cursor(24000));
    qApp->installEventFilter(this);
  } else {
    QApplication::restoreOverrideCursor();
    qApp->removeEventFilter(this);
  }
}

bool NMainWin::eventFilter(QObject* watched, QEvent* e) {
  if (helpMode_ && e->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
    setHelpMode(false);
    return true;
  }
  return QMainWindow::eventFilter(watched, e);
}

void NMainWin::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape && helpMode_) {
    setHelpMode(false);
    return;
  }
  client_->typedKey(e);
}
