#include "shell/nclientwin.h"

#include <QKeyEvent>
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
#include "shell/nlayerwin.h"
#include "shell/npointers.h"
#include "store/ndump.h"

namespace {
// The view keys of the tool column, which acts on them whatever level it shows.
struct KeyTool {
  char key;
  int tool;
};
constexpr KeyTool kKeys[] = {{'a', 300}, {'w', 301}, {'P', 303}, {'r', 304}, {'+', 305},
                             {'-', 306}};
}  // namespace

// ---- NPanel

NPanel::NPanel(NUiEnv& ui, QWidget* parent, int panelId, Edges edges)
    : NMenuWin(ui, parent, panelId), edges_(edges) {}

void NPanel::paintEdges(QPainter& p) {
  const int W = width(), H = height();
  const NStyles& s = ui_.styles;
  paintTopEdge(p);
  switch (edges_) {
    case ToolColumn:
      p.setPen(s.shadow());
      p.drawLine(W - 1, 0, W - 1, H - 1);
      break;
    case TopBar:
      p.setPen(s.shadow());
      p.drawLine(0, H - 1, W - 1, H - 1);
      p.setPen(s.highlight());
      p.drawLine(0, 0, 0, H - 1);
      break;
    case DisplayBar:
      p.setPen(s.highlight());
      p.drawLine(0, 0, 0, H - 1);
      if (panelId() == 50 && camModeShown && camModeShown()) {
        p.setPen(s.shadow());
        p.drawLine(W - 1, 0, W - 1, H - 1);
      }
      s.etchedVertical(p, 125, 4, H - 8);
      break;
  }
}

// ---- NClientWin

NClientWin::NClientWin(NPointers& ptr, QWidget* parent) : QWidget(parent), ptr_(ptr) {
  NUiEnv& ui = ptr.ui;
  ptr.client = this;
  setFocusPolicy(Qt::StrongFocus);
  toolColumn_ = new NPanel(ui, this, 0, NPanel::ToolColumn);
  topBar_ = new NPanel(ui, this, 0, NPanel::TopBar);
  barCad_ = new NPanel(ui, this, 50, NPanel::DisplayBar);
  barCam_ = new NPanel(ui, this, 55, NPanel::DisplayBar);
  for (NPanel* p : {barCad_, barCam_}) p->camModeShown = [this] { return camMode(); };
  ptr.toolMenu1 = toolColumn_;
  ptr.toolMenu2 = topBar_;
  ptr.toolMenu4Cad = barCad_;
  ptr.toolMenu4Cam = barCam_;

  ptr.status = new NStateWin(ui, this);
  ptr.input = new NInputWin(ui, ptr, this);
  ptr.infoCad = new NInfoWin(ui, this);
  ptr.infoCam = new NInfoWin(ui, this);
  // The layer window comes before the stores: the CAD store takes it as its layer list.
  ptr.layerWin = new NLayerWin(ui, ptr, this);
  ui.port.setLayerList(ptr.layerWin);
  ui.port.setStatusWindow(ptr.status);
  ptr.cadWin = new NDrawWin(ptr, this, NDrawWin::Cad);
  ptr.camWin = new NDrawWin(ptr, this, NDrawWin::Cam);
  ptr.cadStore = &ptr.cadWin->store();
  ptr.camStore = &ptr.camWin->store();
  ptr.cadWin->zoomTool().linkCam(ptr.camWin);
  ui.port.setDrawWindow(NGraphic::RoleCad, ptr.cadWin);
  ui.port.setDrawWindow(NGraphic::RoleCam, ptr.camWin);
  separator_ = new NEmptyWin(ui, this);
  separator_->layerWindowShown = [this] { return layersShown_; };

  for (NMenuWin* p : std::initializer_list<NMenuWin*>{toolColumn_, topBar_, barCad_, barCam_,
                                                     ptr.status, ptr.input, ptr.infoCad,
                                                     ptr.infoCam, ptr.layerWin})
    hookPanel(p);
  separator_->onHover = [this] { clearHover(separator_); };
  for (NDrawWin* w : {ptr.cadWin, ptr.camWin}) {
    w->onMouseMoved = [this, w] { clearHover(w); };
    w->onFocusOwner = [this] { setFocus(); };
  }
  ptr.cadWin->onFirstPaint = [this] {
    if (onFirstDrawing) onFirstDrawing(!pending_.empty());
  };

  ptr.infoCad->hide();
  ptr.infoCam->hide();
  ptr.camWin->hide();
  separator_->hide();
  barCam_->hide();
  resize(640, 400);
  layoutChildren();
}

NClientWin::~NClientWin() {
  ptr_.ui.port.setLayerList(nullptr);
  ptr_.ui.port.setStatusWindow(nullptr);
  ptr_.ui.port.setDrawWindow(NGraphic::RoleCad, nullptr);
  ptr_.ui.port.setDrawWindow(NGraphic::RoleCam, nullptr);
  ptr_.client = nullptr;
}

void NClientWin::hookPanel(NMenuWin* panel) {
  panel->onHover = [this](NMenuWin* p) { clearHover(p); };
  if (!panel->onRightClick)
    panel->onRightClick = [this] {
      if (ptr_.cadWin) ptr_.cadWin->rightUp();
    };
}

void NClientWin::clearHover(QWidget* except) {
  for (NMenuWin* p : {ptr_.toolMenu1, ptr_.toolMenu2, ptr_.toolMenu4Cad, ptr_.toolMenu4Cam,
                      static_cast<NMenuWin*>(ptr_.layerWin), static_cast<NMenuWin*>(ptr_.input)})
    if (p && p != except) p->ClearHover();
}

bool NClientWin::camMode() const { return ptr_.camShown; }

void NClientWin::setCamMode(bool on) {
  ptr_.camShown = on;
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
  int R = W, L = W - 100;
  if (ptr_.camShown) {
    const int S = (W - 76) / 2;
    R = S + 73;
    L = S - 27;
  }
  auto place = [](QWidget* w, int x, int y, int width, int height) {
    w->setGeometry(x, y, std::max(width, 1), std::max(height, 1));
  };
  place(toolColumn_, 0, 0, 76, H - 40);
  place(topBar_, 76, 0, W - 76, 35);
  ptr_.layerWin->setVisible(layersShown_);
  if (layersShown_) place(ptr_.layerWin, L, 35, R - L, H - 130);
  const int cadRight = layersShown_ ? L : R;
  ptr_.cadWin->setPosition(76, 35, std::max(cadRight - 76, 1), std::max(H - 130, 1));
  place(ptr_.infoCad, 76, 35, cadRight - 76, H - 130);
  place(barCad_, 76, H - 95, R - 76, 55);
  place(ptr_.status, 0, H - 40, W - 100, 40);
  place(ptr_.input, W - 100, H - 40, 100, 40);
  if (ptr_.camShown) {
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
  if (firstPaint_) {
    firstPaint_ = false;
    // The file opens once the window is on the screen, outside this paint.
    if (!pending_.empty()) QTimer::singleShot(0, this, [this] { openPendingFile(); });
  }
}

void NClientWin::openPendingFile() {
  if (pending_.empty() || !ptr_.files) return;
  const std::string name = pending_;
  pending_.clear();
  ptr_.files->openFile(name, true);
}

void NClientWin::keyPressEvent(QKeyEvent* e) { typedKey(e); }

void NClientWin::typedKey(QKeyEvent* e) {
  NDrawWin* cad = ptr_.cadWin;
  if (!cad) return;
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    cad->family(0).Action(NEv::LeftUp);
    return;
  }
  const QString t = e->text();
  if (t.size() != 1) return;
  // Q writes the CAD store as an HTML page into the cache folder, for diagnosis.
  if (t.at(0) == QLatin1Char('Q')) {
    const std::string path = dumpStoreHtml(cad->store());
    ptr_.ui.env.ini.logText("Store dump:");
    ptr_.ui.env.ini.logText(path);
    return;
  }
  // The keys of the undo and redo buttons.
  if (t.at(0) == QLatin1Char('u')) {
    if (onUndo) onUndo();
    return;
  }
  if (t.at(0) == QLatin1Char('U')) {
    if (onRedo) onRedo();
    return;
  }
  for (const KeyTool& k : kKeys)
    if (t.at(0) == QLatin1Char(k.key)) {
      cad->SelectTool(k.tool);
      if (k.tool == 301 || k.tool == 303) ptr_.camWin->SelectTool(k.tool);
      return;
    }
}
