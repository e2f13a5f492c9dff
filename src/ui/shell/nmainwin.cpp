/*
 * Builds the main window. It owns the NC object, the file operations and the recent-file list,
 * connects the client window's callbacks and the command line to the script runner, and builds the
 * menus. Menu, top-bar and recent-file commands go through command, which ends help mode instead
 * of running them while the help cursor is on. A single print job is created on first use. The
 * window's place and the layer window's width are read from and written to one section of the
 * settings file, and files dropped on the window or changed outside it lead back to the file
 * operations.
 */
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

#include "dialogs/ndlgfont.h"
#include "dialogs/ndlgoptions.h"
#include "dialogs/nnumbers.h"
#include "shell/nsettingsection.h"
#include "draw/ndrawwin.h"
#include "draw/ninfowin.h"
#include "draw/nsmallwins.h"
#include "nc/nncorder.h"
#include "qtport/nuienv.h"
#include "draw/nstatewin.h"
#include "shell/ncommandline.h"
#include "shell/nclientwin.h"
#include "shell/nprint.h"
#include "shell/nscript.h"
#include "shell/ntoolcolumn.h"
#include "shell/ntopbar.h"

#ifndef MILLVANE_VERSION
#define MILLVANE_VERSION "0"
#endif

NMainWin::NMainWin(NUiEnv& ui, const Options& options)
    : ui_(ui), ptr_(ui), nc_(std::make_unique<NNcOrder>(ui.env)), files_(ptr_, recent_) {
  // files_ received ptr_ in the initialiser list; the pointers to it and to the NC object are
  // filled in only here.
  ptr_.files = &files_;
  ptr_.nc = nc_.get();
  setWindowTitle(QStringLiteral("Millvane"));
  setWindowIcon(ui.icons.icon(1));
  setAcceptDrops(true);
  ui.port.setDialogParent(this);
  // The core's text-dialog requests are answered by the font dialog; the result is true only when
  // that dialog ends with OK.
  ui.port.textDialogRunner = [this](int title, NTextSettings& settings) {
    NDlgFont dlg(ui_, this, title);
    return dlg.run(settings) == NDlgWin::ResultOk;
  };
  recent_.load(ui.env.ini.settingsPath());

  if (options.splash) {
    splash_ = std::make_unique<NBmpWin>(ui);
    splash_->show();
  }
  client_ = new NClientWin(ptr_, this);
  setCentralWidget(client_);
  client_->setPendingFile(options.pendingFile);
  client_->setFocus();
  // With a file still to load, the splash stays one more second after the first drawing.
  client_->onFirstDrawing = [this](bool filePending) {
    if (!filePending)
      closeSplash();
    else
      QTimer::singleShot(1000, this, [this] { closeSplash(); });
  };
  client_->onUndo = [this] { cmUndo(); };
  client_->onRedo = [this] { cmRedo(); };
  client_->onTopBarCommand = [this](int c) {
    // Top-bar commands go through command like menu ones, so in help mode they only end it.
    command([this, c] {
      switch (c) {
        case NMenu2::New: cmFileNew(); break;
        case NMenu2::Open: files_.cmFileOpen(this); break;
        case NMenu2::SaveAs: files_.cmFileSaveAs(this); break;
        case NMenu2::Options: cmOptions(); break;
        case NMenu2::PrintPreview: cmPrintPreview(); break;
        case NMenu2::Print: cmPrint(); break;
        case NMenu2::Help: cmHelpContents(); break;
        default: break;
      }
    });
  };
  files_.setCaption = [this](const QString& c) { setWindowTitle(c); };
  setWindowTitle(files_.untitledCaption());
  ptr_.scriptBase = options.scriptBase;
  // An empty script base becomes the current folder.
  script_ = std::make_unique<NScript>(*this, options.scriptBase.empty() ? std::string(".")
                                                                        : options.scriptBase);
  client_->commandWin().onCommand = [this](const std::string& line, std::string& error) {
    return script_->run(line, error);
  };
  client_->commandWin().onError = [this](const QString& message) {
    if (ptr_.status) ptr_.status->SetMainText(message);
  };
  client_->commandWin().onDone = [this] { client_->setFocus(); };
  files_.recentChanged = [this] { rebuildRecentMenu(); };

  buildMenu();
  resize(640, 452);
}

NMainWin::~NMainWin() {
  // Ending help mode first restores the cursor and removes the application-wide event filter.
  if (helpMode_) setHelpMode(false);
  // The windows go while the objects they reach (pointers, NC object, files) still live.
  delete client_;
  client_ = nullptr;
  closeSplash();
  ui_.port.setDialogParent(nullptr);
  ui_.port.textDialogRunner = nullptr;
}

void NMainWin::command(const std::function<void()>& run) {
  // A command chosen in help mode only ends help mode; it is not run.
  if (helpMode_) {
    setHelpMode(false);
    return;
  }
  run();
}

namespace {
// A menu text from the catalog with its mnemonic on the first letter, and "..." when the
// command opens a dialog.
QString menuText(NUiEnv& ui, int message, bool dialog = false) {
  QString t = ui.msg(message);
  // Doubling each & stops catalog text from adding mnemonics of its own; the single & put in front
  // makes the first letter the mnemonic.
  t.replace(QLatin1Char('&'), QStringLiteral("&&"));
  return QLatin1Char('&') + t + (dialog ? QStringLiteral("...") : QString());
}
}  // namespace

void NMainWin::buildMenu() {
  QMenuBar* bar = menuBar();
  auto add = [this](QMenu* m, const QString& text, const std::function<void()>& run,
                    const QList<QKeySequence>& keys = {}) {
    QAction* a = m->addAction(text);
    a->setShortcuts(keys);
    connect(a, &QAction::triggered, this, [this, run] { command(run); });
    return a;
  };
  // The texts follow the catalog of the Language setting; the keys are the desktop's usual
  // ones beside the program's own single keys.
  fileMenu_ = bar->addMenu(menuText(ui_, MsgFile));
  add(fileMenu_, menuText(ui_, 11), [this] { cmFileNew(); }, {QKeySequence::New});
  add(fileMenu_, menuText(ui_, 12, true), [this] { files_.cmFileOpen(this); },
      {QKeySequence::Open});
  fileMenu_->addSeparator();
  // Ctrl+S saves under a new name: there is no plain Save.
  add(fileMenu_, menuText(ui_, 13, true), [this] { files_.cmFileSaveAs(this); },
      {QKeySequence(Qt::CTRL | Qt::Key_S), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)});
  fileMenu_->addSeparator();
  add(fileMenu_, menuText(ui_, 14, true), [this] { cmPrintPreview(); });
  add(fileMenu_, menuText(ui_, 15, true), [this] { cmPrint(); }, {QKeySequence::Print});
  add(fileMenu_, menuText(ui_, MsgPrintSetup, true), [this] { cmPrintSetup(); });
  add(fileMenu_, menuText(ui_, MsgExportPdf, true), [this] { cmExportPdf(); });
  // The separator is kept so that the recent-file entries can be inserted before it, above Exit.
  exitSeparator_ = fileMenu_->addSeparator();
  add(fileMenu_, menuText(ui_, MsgExit), [this] { close(); }, {QKeySequence(Qt::CTRL | Qt::Key_Q)});

  QMenu* edit = bar->addMenu(menuText(ui_, 50));
  QAction* undo = add(edit, menuText(ui_, 116), [this] { cmUndo(); },
                      {QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::ALT | Qt::Key_Backspace)});
  undo->setShortcutVisibleInContextMenu(true);
  add(edit, menuText(ui_, 117), [this] { cmRedo(); },
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  edit->addSeparator();
  add(edit, menuText(ui_, 351, true), [this] { cmOptions(); });

  // The view commands with the keys that choose them in the drawing.
  QMenu* view = bar->addMenu(menuText(ui_, 9));
  struct ViewItem {
    int message, tool;
    const char* key;
  };
  // Worked: message 16 with key "A" gives the catalog text, a tab and "a"; choosing it selects
  // tool 300 in the CAD window.
  for (const ViewItem& v : {ViewItem{16, 300, "A"}, ViewItem{10, 301, "W"}, ViewItem{17, 303, "P"},
                            ViewItem{83, 304, "R"}, ViewItem{128, 305, "+"},
                            ViewItem{129, 306, "-"}}) {
    // The key is shown, not bound: the drawing takes the typed character itself, whatever the
    // keyboard layout.
    QAction* a = add(view, menuText(ui_, v.message) + QLatin1Char('\t') +
                               QString::fromLatin1(v.key).toLower(),
                     [this, tool = v.tool] { viewTool(tool); });
    a->setShortcutContext(Qt::WidgetShortcut);
  }
  view->addSeparator();
  // Disabled entries, shown for information only.
  for (int message : {MsgWheelZooms, MsgMiddleDrags}) view->addAction(ui_.msg(message))->setEnabled(false);

  QMenu* help = bar->addMenu(menuText(ui_, 334));
  add(help, menuText(ui_, 332), [this] { cmHelpContents(); }, {QKeySequence(Qt::Key_F1)});
  add(help, menuText(ui_, MsgAbout, true), [this] { cmHelpAbout(); });
  // Shift+F1 is an action of the window itself, not a menu entry, and switches help mode on
  // without going through command.
  auto* contextHelp = new QAction(this);
  contextHelp->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1));
  connect(contextHelp, &QAction::triggered, this, [this] { setHelpMode(true); });
  addAction(contextHelp);
  rebuildRecentMenu();
}

void NMainWin::viewTool(int tool) {
  NDrawWin* cad = ptr_.cadWin;
  if (!cad) return;
  cad->SelectTool(tool);
  // Tools 301 and 303 are also chosen in the CAM window when there is one; the other tools reach
  // the CAD window only.
  if ((tool == 301 || tool == 303) && ptr_.camWin) ptr_.camWin->SelectTool(tool);
}

void NMainWin::rebuildRecentMenu() {
  // The leading separator is kept in recentActions_ as well, so it is removed together with the
  // entries.
  for (QAction* a : recentActions_) {
    fileMenu_->removeAction(a);
    a->deleteLater();
  }
  recentActions_.clear();
  const auto& entries = recent_.entries();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const QString name = fromPath(entries[i]);
    // Entries are numbered from 1 with that digit as the mnemonic: the first reads "&1 " and its
    // path.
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
    // The separator goes above the first entry, so the recent files sit between it and the Exit
    // separator.
    fileMenu_->insertAction(recentActions_.front(), sep);
    recentActions_.insert(recentActions_.begin(), sep);
  }
}

void NMainWin::cmMruFile(int index) {
  const auto& entries = recent_.entries();
  if (index < 0 || index >= static_cast<int>(entries.size())) return;
  // An index outside the current list does nothing; the path is cut to 260 characters before it is
  // opened.
  const std::string path = entries[static_cast<std::size_t>(index)].substr(0, 260);
  files_.openFile(path, true);
}

NPrintJob& NMainWin::print() {
  if (!print_) print_ = std::make_unique<NPrintJob>(ui_, *ptr_.cadStore);
  // The title the print system shows and the PDF carries: the main window's caption with the
  // file's name alone, so that a shared PDF tells nothing of the folders it came from.
  std::string title = toPath(windowTitle());
  // Worked: "Millvane - /data/parts/a.dxf" becomes "Millvane - a.dxf"; a caption without a slash
  // after the dash is kept whole.
  const std::size_t dash = title.find(" - "), slash = title.find_last_of('/');
  if (dash != std::string::npos && slash != std::string::npos && slash > dash)
    title = title.substr(0, dash + 3) + title.substr(slash + 1);
  print_->title = title;
  return *print_;
}

void NMainWin::cmPrintPreview() {
  NPrintJob& job = print();
  // While a preview is open its bar is published in the shared pointers; it is set back to null
  // when the preview reports none.
  job.onPreview = [this](NPreviewWin* win) { ptr_.printBar = win ? &win->bar() : nullptr; };
  job.cmPrintPreview(this);
}

void NMainWin::cmPrint() { print().cmPrint(this); }
void NMainWin::cmPrintSetup() { print().cmPrintSetup(this); }
void NMainWin::cmExportPdf() { print().cmExportPdf(this); }

void NMainWin::cmHelpContents() { ui_.env.msg.showHelp("contents"); }

void NMainWin::cmHelpAbout() {
  QMessageBox about(this);
  about.setWindowTitle(ui_.msg(MsgAbout));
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
  // Overlays are erased before undo draws into the device context, and the window is flushed
  // afterwards.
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
  // Both drawing windows repaint after the dialog, whatever its result.
  dlg.Execute();
  ptr_.cadWin->Repaint();
  ptr_.camWin->Repaint();
}

bool NMainWin::runScript(const std::string& file, std::string& error) {
  return script_->runFile(file, error);
}

bool NMainWin::scriptAskedToQuit() const { return script_->quitAsked(); }

// Closing always asks; only OK lets the window close.
bool NMainWin::canClose() { return ui_.env.msg.box(333, 276, NBox::OkCancel) == NBox::AnsOk; }

void NMainWin::closeEvent(QCloseEvent* e) {
  if (canClose()) {
    // The place is saved only once showInLastPlace has run.
    if (remembersPlace_) savePlace();
    e->accept();
  } else {
    e->ignore();
  }
}

void NMainWin::showInLastPlace() {
  remembersPlace_ = true;
  int x = 0, y = 0, w = 0, h = 0, maximized = -1, layers = 0;
  for (const auto& [key, value] : readSettingsSection(ui_.env.ini.settingsPath(), kPlaceSection)) {
    // Each value is read as a whole number; keys not listed are ignored, and a missing Maximized
    // stays -1.
    const int v = static_cast<int>(fieldWholeValue(QString::fromStdString(value)));
    if (key == "X") x = v;
    if (key == "Y") y = v;
    if (key == "Width") w = v;
    if (key == "Height") h = v;
    if (key == "Maximized") maximized = v;
    if (key == "LayerWidth") layers = v;
  }
  if (layers > 0) client_->setLayerWindowWidth(layers);
  // The first start fills the screen; later ones come back where the user left the window.
  if (maximized < 0 || w < 200 || h < 150) {
    showMaximized();
    return;
  }
  setGeometry(x, y, w, h);
  if (maximized == 1)
    showMaximized();
  else
    show();
}

bool NMainWin::savePlace() {
  // The size of the window when it is not maximised, so that it comes back to it.
  const QRect r = isMaximized() ? normalGeometry() : geometry();
  NSectionLines lines = {{"X", std::to_string(r.x())},
                         {"Y", std::to_string(r.y())},
                         {"Width", std::to_string(r.width())},
                         {"Height", std::to_string(r.height())},
                         {"Maximized", isMaximized() ? "1" : "0"},
                         {"LayerWidth", std::to_string(client_->layerWindowWidth())}};
  return writeSettingsSection(ui_.env.ini.settingsPath(), kPlaceSection, lines);
}

void NMainWin::changeEvent(QEvent* e) {
  QMainWindow::changeEvent(e);
  // The check is posted to run after the activation has been handled, each time the window becomes
  // active.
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
  // Only the first dropped path is opened, and only when the client window allows the drawing to
  // be replaced.
  if (paths.isEmpty() || !client_->canReplace()) return;
  files_.openFile(toPath(paths.first()), true);
}

void NMainWin::closeSplash() {
  // With no splash left this does nothing, so it can run again from the destructor.
  if (splash_) splash_->close();
  splash_.reset();
}

void NMainWin::setHelpMode(bool on) {
  if (on == helpMode_) return;
  helpMode_ = on;
  if (on) {
    // A filter on the whole application lets Escape end help mode whichever widget has the focus.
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
    // Returning true swallows that Escape.
    return true;
  }
  return QMainWindow::eventFilter(watched, e);
}

void NMainWin::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape && helpMode_) {
    setHelpMode(false);
    return;
  }
  // Every other key goes to the client window.
  client_->typedKey(e);
}
