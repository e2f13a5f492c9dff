/*
 * Builds the main window's client area and wires every panel and drawing window into the shared
 * NPointers table and the Qt port. Both are cleared again in the destructor. layoutChildren
 * derives all geometry from the window size, the layer width and the CAM flag, and each visibility
 * change ends by calling it. The first paint schedules the opening of the pending file. Keys typed
 * into the main window end up at the CAD window or the tool column.
 */
#include "shell/nclientwin.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <functional>
#include <QPainter>
#include <QTimer>

#include "draw/ndrawwin.h"
#include "draw/ninfowin.h"
#include "draw/ninputwin.h"
#include "draw/nsmallwins.h"
#include "draw/nstatewin.h"
#include "draw/nzoom.h"
#include "qtport/nuienv.h"
#include "shell/nfileops.h"
#include "shell/ncommandline.h"
#include "shell/ndisplaybar.h"
#include "shell/nlayerwin.h"
#include "shell/npointers.h"
#include "shell/ntoolcolumn.h"
#include "shell/ntopbar.h"
#include "store/ndump.h"

namespace {
// The left edge of the layer window: dragging it widens or narrows the window.
class LayerHandle : public QWidget {
 public:
  // Each move reports how far the pointer went since the last event. Moving left gives a positive
  // number: from 500 to 490 reports +10, and the layer window grows by 10.
  LayerHandle(QWidget* parent, std::function<void(int)> moved)
      : QWidget(parent), moved_(std::move(moved)) {
    setCursor(Qt::SplitHCursor);
    setObjectName(QStringLiteral("layerHandle"));
  }

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) grabX_ = e->globalPosition().toPoint().x();
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (!(e->buttons() & Qt::LeftButton)) return;
    const int x = e->globalPosition().toPoint().x();
    if (moved_) moved_(grabX_ - x);
    grabX_ = x;
  }

 private:
  std::function<void(int)> moved_;
  int grabX_ = 0;
};

}  // namespace

// ---- NClientWin

NClientWin::NClientWin(NPointers& ptr, QWidget* parent) : QWidget(parent), ptr_(ptr) {
  NUiEnv& ui = ptr.ui;
  // Other code finds the client through this pointer; the destructor sets it back to null.
  ptr.client = this;
  setFocusPolicy(Qt::StrongFocus);
  ptr.focusMain = [this] { setFocus(); };
  toolColumn_ = new NMenu1(ui, ptr, this);
  topBar_ = new NMenu2(ui, ptr, this);
  barCad_ = new NMenu4(ui, ptr, this, 50);
  barCam_ = new NMenu4(ui, ptr, this, 55);
  toolColumn_->onUndo = [this] {
    if (onUndo) onUndo();
  };
  toolColumn_->onRedo = [this] {
    if (onRedo) onRedo();
  };
  topBar_->onCommand = [this](NMenu2::Command c) {
    if (onTopBarCommand) onTopBarCommand(c);
  };
  topBar_->ShowMode(0, true);
  for (NMenu4* bar : {barCad_, barCam_}) {
    bar->camModeShown = [this] { return camMode(); };
    bar->onInfo = [this](bool cad, bool on) { setInfoShown(cad, on); };
    bar->onLayers = [this](bool on) { setLayerWindowShown(on); };
  }
  // The port asks the lambda for the speed whenever it needs it, so the slider's current value is
  // always read. The destructor unregisters both lambdas before the bars go away.
  ui.port.setSpeedControl(NGraphic::RoleCad, [this] { return barCad_->SimulationSpeed(); }, barCad_);
  ui.port.setSpeedControl(NGraphic::RoleCam, [this] { return barCam_->SimulationSpeed(); }, barCam_);
  ptr.toolMenu1 = toolColumn_;
  ptr.toolMenu2 = topBar_;
  ptr.toolMenu4Cad = barCad_;
  ptr.toolMenu4Cam = barCam_;

  ptr.status = new NStateWin(ui, this);
  command_ = new NCommandWin(ui, this);
  ptr.input = new NInputWin(ui, ptr, this);
  ptr.infoCad = new NInfoWin(ui, this);
  ptr.infoCam = new NInfoWin(ui, this);
  // The layer window comes before the stores: the CAD store takes it as its layer list.
  ptr.layerWin = new NLayerWin(ui, ptr, this);
  ui.port.setLayerList(ptr.layerWin);
  ui.port.setStatusWindow(ptr.status);
  ptr.cadWin = new NDrawWin(ptr, this, NDrawWin::Cad);
  ptr.camWin = new NDrawWin(ptr, this, NDrawWin::Cam);
  // These pointers point into the drawing windows and are valid only while the windows live.
  ptr.cadStore = &ptr.cadWin->store();
  ptr.camStore = &ptr.camWin->store();
  ptr.cadWin->zoomTool().linkCam(ptr.camWin);
  ui.port.setDrawWindow(NGraphic::RoleCad, ptr.cadWin);
  ui.port.setDrawWindow(NGraphic::RoleCam, ptr.camWin);
  separator_ = new NEmptyWin(ui, this);
  separator_->layerWindowShown = [this] { return layersShown_; };
  // The handle only reports a distance. setLayerWindowWidth clamps the result.
  layerHandle_ = new LayerHandle(this, [this](int wider) {
    setLayerWindowWidth(layerWidth_ + wider);
  });

  // Every panel gets the same hover-clearing and right-click wiring.
  for (NMenuWin* p : std::initializer_list<NMenuWin*>{toolColumn_, topBar_, barCad_, barCam_,
                                                     ptr.status, ptr.input, ptr.infoCad,
                                                     ptr.infoCam, ptr.layerWin, command_})
    hookPanel(p);
  separator_->onHover = [this] { clearHover(separator_); };
  for (NDrawWin* w : {ptr.cadWin, ptr.camWin}) {
    // Moving over a drawing window clears any hover highlight left on a panel.
    w->onMouseMoved = [this, w] { clearHover(w); };
    w->onFocusOwner = [this] { setFocus(); };
  }
  ptr.cadWin->onFirstPaint = [this] {
    // Tells the listener whether a file is still waiting to be opened when the first drawing
    // appears.
    if (onFirstDrawing) onFirstDrawing(!pending_.empty());
  };

  // The window starts in CAD-only mode with both info windows hidden and the layer window shown.
  ptr.infoCad->hide();
  ptr.infoCam->hide();
  ptr.camWin->hide();
  separator_->hide();
  barCam_->hide();
  resize(640, 400);
  layoutChildren();
}

NClientWin::~NClientWin() {
  ptr_.ui.port.setSpeedControl(NGraphic::RoleCad, nullptr, nullptr);
  ptr_.ui.port.setSpeedControl(NGraphic::RoleCam, nullptr, nullptr);
  ptr_.focusMain = nullptr;
  ptr_.ui.port.setLayerList(nullptr);
  ptr_.ui.port.setStatusWindow(nullptr);
  ptr_.ui.port.setDrawWindow(NGraphic::RoleCad, nullptr);
  ptr_.ui.port.setDrawWindow(NGraphic::RoleCam, nullptr);
  ptr_.client = nullptr;
}

void NClientWin::hookPanel(NMenuWin* panel) {
  panel->onHover = [this](NMenuWin* p) { clearHover(p); };
  // A panel that already has its own right-click handler keeps it. Otherwise a right click on it
  // acts as a right click in the CAD drawing.
  if (!panel->onRightClick)
    panel->onRightClick = [this] {
      if (ptr_.cadWin) ptr_.cadWin->rightUp();
    };
}

void NClientWin::clearHover(QWidget* except) {
  // Null entries are skipped, and so is the panel that caused the hover.
  for (NMenuWin* p : {ptr_.toolMenu1, ptr_.toolMenu2, ptr_.toolMenu4Cad, ptr_.toolMenu4Cam,
                      static_cast<NMenuWin*>(ptr_.layerWin), static_cast<NMenuWin*>(ptr_.input)})
    if (p && p != except) p->ClearHover();
}

bool NClientWin::camMode() const { return ptr_.camShown; }

void NClientWin::setCamMode(bool on) {
  // Leaving CAM mode leaves its level too: the column starts again at the main level.
  if (!on && ptr_.camShown) toolColumn_->Reset();
  if (!on && toolColumn_->level == CamModeLevel) toolColumn_->Reset();
  ptr_.camShown = on;
  // A side shows either its drawing window or its info window, never both.
  ptr_.camWin->setVisible(on && !infoCam_);
  ptr_.infoCam->setVisible(on && infoCam_);
  separator_->setVisible(on);
  barCam_->setVisible(on);
  layoutChildren();
}

void NClientWin::setLayerWindowShown(bool on) {
  layersShown_ = on;
  layoutChildren();
}

void NClientWin::setLayerWindowWidth(int w) {
  // At least the classic width, at most half of the window.
  layerWidth_ = std::clamp(w, MinLayerWidth, std::max(MinLayerWidth, width() / 2));
  layoutChildren();
}

void NClientWin::setInfoShown(bool cad, bool on) {
  if (cad) {
    infoCad_ = on;
    ptr_.cadWin->setVisible(!on);
    ptr_.infoCad->setVisible(on);
  } else {
    infoCam_ = on;
    ptr_.camWin->setVisible(ptr_.camShown && !on);
    ptr_.infoCam->setVisible(ptr_.camShown && on);
  }
  layoutChildren();
}

void NClientWin::layoutChildren() {
  const int W = width(), H = height();
  // The stored width is clamped again here without being changed. A window made narrower shows the
  // layer window smaller, and widening the window again brings the stored width back.
  const int lw = std::clamp(layerWidth_, MinLayerWidth, std::max(MinLayerWidth, W / 2));
  int R = W, L = W - lw;
  if (ptr_.camShown) {
    // Between the two drawing windows, centred where the classic 100 pixels stood.
    const int S = (W - 76) / 2;
    // For example, with W = 800 and lw = 100: S = 362, L = 335 and R = 435. The layer window then
    // spans 335 to 435, centred on 385.
    L = S + 23 - lw / 2;
    R = L + lw;
  }
  auto place = [](QWidget* w, int x, int y, int width, int height) {
    // Sizes are kept at 1 pixel or more, so a very small window never produces negative geometry.
    w->setGeometry(x, y, std::max(width, 1), std::max(height, 1));
  };
  // The fixed sizes are a 76-pixel tool column, a 35-pixel top bar, a 55-pixel display bar and a
  // 40-pixel status row. Drawing windows get H - 130, which is the 35 above plus the 95 below.
  place(toolColumn_, 0, 0, 76, H - 40);
  place(topBar_, 76, 0, W - 76, 35);
  ptr_.layerWin->setVisible(layersShown_);
  layerHandle_->setVisible(layersShown_);
  if (layersShown_) {
    place(ptr_.layerWin, L, 35, R - L, H - 130);
    place(layerHandle_, L, 35, 4, H - 130);
    layerHandle_->raise();
  }
  // When the layer window is shown, the CAD drawing ends at its left edge.
  const int cadRight = layersShown_ ? L : R;
  ptr_.cadWin->setPosition(76, 35, std::max(cadRight - 76, 1), std::max(H - 130, 1));
  place(ptr_.infoCad, 76, 35, cadRight - 76, H - 130);
  place(barCad_, 76, H - 95, R - 76, 55);
  // The command line takes the right end of the status row, when there is room for both.
  const int cw = W - 100 >= 2 * CommandWidth ? CommandWidth : 0;
  command_->setVisible(cw > 0);
  place(ptr_.status, 0, H - 40, W - 100 - cw, 40);
  if (cw > 0) place(command_, W - 100 - cw, H - 40, cw, 40);
  place(ptr_.input, W - 100, H - 40, 100, 40);
  if (ptr_.camShown) {
    // In CAM mode a 6-pixel separator follows R, and the CAM side takes everything to its right.
    place(separator_, R, 35, 6, H - 75);
    ptr_.camWin->setPosition(R + 6, 35, std::max(W - R - 6, 1), std::max(H - 130, 1));
    place(ptr_.infoCam, R + 6, 35, W - R - 6, H - 130);
    place(barCam_, R + 6, H - 95, W - R - 6, 55);
  }
  barCad_->update();
  separator_->update();
}

void NClientWin::resizeEvent(QResizeEvent*) { layoutChildren(); }

void NClientWin::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), ptr_.ui.styles.face());
  // Only the very first paint can schedule the pending file.
  if (firstPaint_) {
    firstPaint_ = false;
    // The file opens once the window is on the screen, outside this paint.
    if (!pending_.empty()) QTimer::singleShot(0, this, [this] { openPendingFile(); });
  }
}

void NClientWin::openPendingFile() {
  if (pending_.empty() || !ptr_.files) return;
  // pending_ is copied and cleared before opening, so a call made during the open finds nothing
  // left to open.
  const std::string name = pending_;
  pending_.clear();
  ptr_.files->openFile(name, true);
}

void NClientWin::keyPressEvent(QKeyEvent* e) { typedKey(e); }

void NClientWin::typedKey(QKeyEvent* e) {
  NDrawWin* cad = ptr_.cadWin;
  if (!cad) return;
  // Escape ends the running tool, as right clicks do until it has ended.
  if (e->key() == Qt::Key_Escape) {
    // The right clicks stop as soon as no tool is running. The loop is bounded to ten in case a
    // tool keeps running.
    for (int i = 0; i < 10 && cad->toolRunning(); ++i) cad->rightUp();
    return;
  }
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    cad->family(0).Action(NEv::LeftUp);
    return;
  }
  const QString t = e->text();
  // Keys with no text or with several characters are ignored.
  if (t.size() != 1) return;
  // Q writes the CAD store as an HTML page into the cache folder, for diagnosis, when the log
  // is switched on.
  if (t.at(0) == QLatin1Char('Q') && ptr_.ui.env.ini.LogFile == 1) {
    const std::string path = dumpStoreHtml(cad->store());
    ptr_.ui.env.ini.logText("Store dump:");
    ptr_.ui.env.ini.logText(path);
    return;
  }
  // The typed character itself decides (so '+', 'P' and 'U' work on every keyboard layout).
  toolColumn_->KeyPressed(t.at(0));
}
