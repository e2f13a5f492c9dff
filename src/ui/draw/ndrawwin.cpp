/*
 * A Qt widget that paints an NGraphic store into an offscreen surface and turns mouse, wheel and
 * key events into events broadcast to six tool families. A Cam window forwards tool selection,
 * history, snap mode, clicks and mouse moves to the CAD window when ptr_.cadWin is set.
 * Middle-drag panning and wheel zoom also act on that window through cad(). SelectTool keeps a
 * ring-buffer tool history and sends Select or Reselect, popping back to the previous tool on
 * Return. A list of earlier views lets restorePreviousView step back.
 */
#include "draw/ndrawwin.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cassert>
#include <cmath>
#include <cstdio>

#include "dialogs/nmenuwin.h"
#include "draw/ncam.h"
#include "draw/ndraw.h"
#include "draw/nmeasure.h"
#include "draw/npaintbridge.h"
#include "draw/npanelshost.h"
#include "draw/nstatewin.h"
#include "draw/nview.h"
#include "draw/nedit.h"
#include "draw/nzoom.h"
#include "qtport/nuienv.h"
#include "shell/npointers.h"

namespace {
// Slot order of families_. zoomTool and tagTool cast the FZoom and FTag slots, which is why
// setFamily refuses to replace them.
enum FamilyIndex { FDraw, FZoom, FTag, FEdit, FMeasure, FCam };
}

// Only a CAD window waits for its first paint, to fit the drawing to its real size.
NDrawWin::NDrawWin(NPointers& pointers, QWidget* parent, int kind_)
    : QWidget(parent),
      kind(kind_),
      firstPaint(kind_ == Cad),
      ptr_(pointers),
      ownHost_(std::make_unique<NPanelsHost>(pointers)),
      host_(ownHost_.get()),
      store_(pointers.ui.env, kind_ == Cad ? NGraphic::RoleCad : NGraphic::RoleCam),
      catch_(store_, *this) {
  // A Cam window uses its own layer list instead of the store's.
  if (kind == Cam) {
    store_.setLayerList(&ownLayers_);
    store_.resetLayers();
  }
  // A history entry of -1 means an empty slot.
  toolHistory.fill(-1);
  families_[FDraw] = std::make_unique<NDraw>(*this);
  families_[FZoom] = std::make_unique<NZoom>(*this);
  families_[FTag] = std::make_unique<NTag>(*this);
  families_[FEdit] = std::make_unique<NEdit>(*this);
  families_[FMeasure] = std::make_unique<NMeasure>(*this);
  families_[FCam] = std::make_unique<NCam>(*this);
  setMouseTracking(true);
  // The keys belong to the main window (the tool column's keys, Enter for the input window),
  // whatever button was clicked in the drawing.
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  // A provisional 100 by 200 size gives the store and surface a size before any resize event
  // arrives.
  setGeometry(0, 0, 100, 200);
  surface_.resize(100, 200);
  store_.winWidth = 100;
  store_.winHeight = 200;
  NView::zoomAll(store_, 100, 200);
  render();
}

NDrawWin::~NDrawWin() = default;

void NDrawWin::setFamily(int i, std::unique_ptr<NActionBase> f) {
  assert(i >= 0 && i < Families && i != FZoom && i != FTag && f);
  families_[static_cast<std::size_t>(i)] = std::move(f);
}

// Passing null goes back to the window's own panels host.
void NDrawWin::setHost(NToolHost* host) { host_ = host ? host : ownHost_.get(); }

NZoom& NDrawWin::zoomTool() { return static_cast<NZoom&>(*families_[FZoom]); }
NTag& NDrawWin::tagTool() { return static_cast<NTag&>(*families_[FTag]); }
// Returns itself for a CAD window, or when there is no CAD window to forward to.
NDrawWin& NDrawWin::cad() { return kind == Cad || !ptr_.cadWin ? *this : *ptr_.cadWin; }

// ---- painting

void NDrawWin::render() {
  // A full redraw on white, after which every overlay counts as no longer drawn.
  surface_.fill(NColors::White);
  paintStore(store_, surface_.dc(), 0, 0, false);
  // The tools' previews, the snap marker and the highlight went with the old image (a repaint
  // from elsewhere, the layer window's, comes without an erase first).
  for (auto& f : families_) f->forgetPreviews();
  catch_.markerDrawn = false;
  catch_.highlightDrawn = false;
  catch_.drawnX = catch_.drawnY = NSnap::Nothing;
}

void NDrawWin::paintEvent(QPaintEvent*) {
  // On the first paint the widget has its real size, so the view is fitted again and onFirstPaint
  // runs once.
  if (kind == Cad && firstPaint) {
    firstPaint = false;
    NView::zoomAll(store_, width(), height());
    render();
    if (onFirstPaint) onFirstPaint();
  }
  QPainter p(this);
  p.drawImage(0, 0, surface_.image());
}

void NDrawWin::Repaint() {
  // Nothing is redrawn while the store is still painting.
  if (store_.painting) return;
  render();
  update();
}

// Overlays and the highlight are erased first. The previous paintTo and the new limit go to
// paintStore, and the limit is kept for the next call.
void NDrawWin::RepaintAll(int to, bool pauseEach) {
  if (store_.painting) return;
  EraseOverlays();
  catch_.EraseHighlight(&dc());
  surface_.fill(NColors::White);
  paintStore(store_, surface_.dc(), paintTo, to, pauseEach);
  paintTo = to;
  update();
}

void NDrawWin::EraseOverlays() {
  broadcast(NEv::Erase);
  catch_.EraseMarker(&dc(), false);
}

void NDrawWin::resizeEvent(QResizeEvent*) { sizeChanged(); }

void NDrawWin::sizeChanged() {
  // When the size is unchanged, nothing is redrawn.
  if (surface_.width() == width() && surface_.height() == height()) return;
  // The point at the middle of the window stays at the middle.
  if (surface_.width() > 0 && surface_.height() > 0) {
    // Half of the size change shifts the offset. A width going from 100 to 140 moves offsetX by
    // 20; integer division drops half pixels.
    store_.offsetX += (width() - surface_.width()) / 2;
    store_.offsetY += (height() - surface_.height()) / 2;
  }
  surface_.resize(width(), height());
  store_.winWidth = width();
  store_.winHeight = height();
  // The old image is gone with everything that was drawn on it (render forgets the previews).
  catch_.EraseMarker(nullptr, false);
  catch_.EraseHighlight(nullptr);
  catch_.Reset();
  render();
}

void NDrawWin::setPosition(int x, int y, int w, int h) {
  setGeometry(x, y, w, h);
  // A hidden window gets its resize event only when shown; the image follows at once.
  sizeChanged();
  // The store gets the requested size even when sizeChanged returned early because the surface
  // already matched.
  store_.winWidth = w;
  store_.winHeight = h;
}

void NDrawWin::rememberView() {
  const View v{store_.zoom, store_.offsetX, store_.offsetY};
  // A view equal to the last one stored is not stored again. Past 50 entries the oldest is
  // dropped.
  if (!views_.empty() && views_.back().zoom == v.zoom && views_.back().offsetX == v.offsetX &&
      views_.back().offsetY == v.offsetY)
    return;
  views_.push_back(v);
  if (views_.size() > 50) views_.erase(views_.begin());
}

// Only restores zoom and offsets; the caller repaints. Returns false when no view is stored.
bool NDrawWin::restorePreviousView() {
  if (views_.empty()) return false;
  const View v = views_.back();
  views_.pop_back();
  store_.zoom = v.zoom;
  store_.offsetX = v.offsetX;
  store_.offsetY = v.offsetY;
  return true;
}

void NDrawWin::ZoomAll() {
  NView::zoomAll(store_, width(), height());
  Repaint();
}

// ---- tools

std::array<char, NDrawWin::Families> NDrawWin::broadcast(int event) {
  // Every family gets the event in slot order, and each answer sits at its family's index.
  std::array<char, Families> answers{};
  for (int i = 0; i < Families; ++i) answers[static_cast<std::size_t>(i)] = family(i).Action(event);
  return answers;
}

void NDrawWin::PushTool(int id) {
  if (kind == Cam && ptr_.cadWin) return ptr_.cadWin->PushTool(id);
  // The history is a ring: the top index wraps modulo HistorySize, so the oldest entry is
  // overwritten.
  historyTop = (historyTop + 1) % HistorySize;
  toolHistory[static_cast<std::size_t>(historyTop)] = id;
}

int NDrawWin::PopTool() {
  if (kind == Cam && ptr_.cadWin) return ptr_.cadWin->PopTool();
  // The current slot is cleared and the previous entry returned; -1 when that slot is empty.
  toolHistory[static_cast<std::size_t>(historyTop)] = -1;
  historyTop = (historyTop + HistorySize - 1) % HistorySize;
  return toolHistory[static_cast<std::size_t>(historyTop)];
}

void NDrawWin::ResetTools() {
  toolHistory.fill(-1);
  historyTop = 0;
  currentTool = -1;
  currentSnap = -1;
}

void NDrawWin::SelectTool(int id) {
  if (kind == Cam && ptr_.cadWin) return ptr_.cadWin->SelectTool(id);
  // A new selection tool first finishes the one that runs.
  if (id >= 150 && id <= 170 && id != 156 && id != 157 && tagTool().toolId != 0) rightUp();
  if (id == 160) {
    // The done tool: the selection tool has ended above; a second right click ends what it
    // resumed (or steps the column back), then the edit tool waiting for the selection starts.
    // The done tool itself never enters the history.
    catch_.EraseMarker(&dc(), false);
    catch_.EraseHighlight(&dc());
    rightUp();
    const int pending = tagTool().pendingEdit;
    tagTool().pendingEdit = 0;
    if (pending != 0) SelectTool(pending);
    return;
  }
  // Selecting the tool at the top of the history is a Reselect, which is not pushed again.
  const bool reselect = id == toolHistory[static_cast<std::size_t>(historyTop)];
  const int event = reselect ? NEv::Reselect : NEv::Select;
  // Ids -1, 200, 212 and 215 never enter the history.
  if (!reselect && id != -1 && id != 200 && id != 212 && id != 215) PushTool(id);
  catch_.EraseMarker(&dc(), false);
  catch_.EraseHighlight(&dc());
  broadcast(NEv::Erase);
  // Every family is cleared first, then each family that owns id gets it, so only owners react as
  // running.
  for (auto& f : families_) f->toolId = 0;
  currentTool = id;
  for (auto& f : families_)
    if (f->owns(id)) f->toolId = id;
  bool back = false;
  for (auto& f : families_)
    if (f->Action(event) == NAns::Return) back = true;
  // Any family answering Return makes the previous tool current; this recurses through SelectTool.
  if (back) SelectTool(PopTool());
}

void NDrawWin::SelectSnapMode(int id) {
  if (kind == Cam && ptr_.cadWin) return ptr_.cadWin->SelectSnapMode(id);
  currentSnap = id;
  // 1006 and 1007 erase the tools' overlays; 1007 also sets mode 1 before the mode is set to id
  // itself.
  if (id == 1006) broadcast(NEv::Erase);
  if (id == 1007) {
    broadcast(NEv::Erase);
    catch_.SetMode(1);
  }
  catch_.EraseHighlight(&dc());
  catch_.SetMode(id);
}

void NDrawWin::setToolCursor(int id) {
  if (id < 0)
    unsetCursor();
  else
    setCursor(ptr_.ui.icons.cursor(id));
}

// ---- mouse

void NDrawWin::setExactMouse(float x, float y) {
  NDrawWin& c = cad();
  c.exact_ = true;
  c.exactX_ = x;
  c.exactY_ = y;
}

bool NDrawWin::exactMouse(float& x, float& y) const {
  // The exact point is valid only while the mouse is still on its screen pixel, so any move away
  // makes it fall back.
  if (!exact_ || store_.worldToScreenX(exactX_) != mouseX || store_.worldToScreenY(exactY_) != mouseY)
    return false;
  x = exactX_;
  y = exactY_;
  return true;
}

bool NDrawWin::toolRunning() const {
  for (const auto& f : families_)
    if (f->toolId != 0) return true;
  return false;
}

QString NDrawWin::cursorText(int x, int y) const {
  float wx = store_.screenToWorldX(x), wy = store_.screenToWorldY(y);
  // The exact point is used only for the current mouse position.
  if (x == mouseX && y == mouseY) exactMouse(wx, wy);
  return pointText(wx, wy);
}

QString NDrawWin::pointText(float x, float y) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "X:%.3f Y:%.3f", static_cast<double>(x), static_cast<double>(y));
  return QString::fromLatin1(buf);
}

void NDrawWin::mouseMovedTo(int x, int y) {
  if (inputLocked) return;
  mouseX = x;
  mouseY = y;
  ptr_.mouseOverCad = kind == Cad;
  // The write count is taken before the broadcast, so showSnapWithoutTool can tell whether a tool
  // wrote its own status line.
  const unsigned writes = ptr_.status ? ptr_.status->mainWrites() : 0;
  broadcast(NEv::MouseMove);
  if (onMouseMoved) onMouseMoved();
  // A Cam window passes the same screen coordinates to the CAD window, which does the snap
  // display.
  if (kind == Cam && ptr_.cadWin) {
    ptr_.cadWin->mouseMovedTo(x, y);
    return;
  }
  showSnapWithoutTool(false, writes);
}

void NDrawWin::showSnapWithoutTool(bool click, unsigned statusWrites) {
  // Without a tool the snap mode still shows where a point would go: its marker follows the
  // mouse and the status line gives the snapped point.
  bool snapped = false;
  // Only a CAD window with no running tool, and not painting, snaps and shows the marker.
  if (kind == Cad && !toolRunning() && store_.painting == 0) {
    snapped = catch_.Snap(&dc(), mouseX, mouseY, click);
    update();
  }
  // Where the mouse is, unless a tool wrote its own line or a long operation shows progress.
  if (ptr_.status && ptr_.status->mainWrites() == statusWrites &&
      !ptr_.status->progressBar().active())
    ptr_.status->SetMainText(snapped ? pointText(catch_.snapX, catch_.snapY)
                                     : cursorText(mouseX, mouseY));
}

void NDrawWin::leftDown() {
  broadcast(NEv::LeftDown);
  if (kind == Cam && ptr_.cadWin) ptr_.cadWin->leftDown();
}

void NDrawWin::leftUp() {
  if (onFocusOwner) onFocusOwner();
  // Taken before the broadcast: when a tool was running before the click, the snap display is not
  // shown even if the click ended the tool.
  const bool toolBefore = toolRunning();
  const unsigned writes = ptr_.status ? ptr_.status->mainWrites() : 0;
  broadcast(NEv::LeftUp);
  if (kind == Cam && ptr_.cadWin) return ptr_.cadWin->leftUp();
  if (!toolBefore) showSnapWithoutTool(true, writes);
}

void NDrawWin::rightUp() {
  if (kind == Cam && ptr_.cadWin) return ptr_.cadWin->rightUp();
  const auto answers = broadcast(NEv::RightUp);
  // When every family answered None, the column steps back unless its level is 13. Return or Back
  // makes the previous tool current, and Back also steps the column back.
  bool allNone = true, ret = false, back = false;
  for (char a : answers) {
    if (a != NAns::None) allNone = false;
    if (a == NAns::Return || a == NAns::Back) ret = true;
    if (a == NAns::Back) back = true;
  }
  NMenuWin* column = ptr_.toolMenu1;
  if (allNone) {
    if (column && column->level != 13) {
      column->Back();
      column->ResetPressed();
    }
    return;
  }
  if (ret) {
    SelectTool(PopTool());
    if (back && column) column->Back();
  }
}

void NDrawWin::mouseMoveEvent(QMouseEvent* e) {
  // Any real mouse move drops the exact point set by a script.
  cad().exact_ = false;
  const QPoint pos = e->position().toPoint();
  // While dragging, the view from the press is restored and then panned by the total offset from
  // the drag start, so small moves do not add up their rounding.
  if (dragging_) {
    NDrawWin& c = cad();
    NGraphic& g = c.store();
    g.zoom = dragZoom_;
    g.offsetX = dragOffsetX_;
    g.offsetY = dragOffsetY_;
    NView::pan(g, pos.x() - dragStart_.x(), pos.y() - dragStart_.y(), c.width(), c.height());
    c.Repaint();
    c.zoomTool().copyViewToCam();
    return;
  }
  mouseMovedTo(pos.x(), pos.y());
}

void NDrawWin::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) {
    leftDown();
  } else if (e->button() == Qt::MiddleButton) {
    // The pan acts on the CAD window. Its view is remembered so the pan can be undone with
    // restorePreviousView.
    NDrawWin& c = cad();
    c.EraseOverlays();
    c.rememberView();
    dragging_ = true;
    dragStart_ = e->position().toPoint();
    dragZoom_ = c.store().zoom;
    dragOffsetX_ = c.store().offsetX;
    dragOffsetY_ = c.store().offsetY;
    setCursor(Qt::ClosedHandCursor);
  }
}

void NDrawWin::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) {
    leftUp();
  } else if (e->button() == Qt::RightButton) {
    rightUp();
  } else if (e->button() == Qt::MiddleButton && dragging_) {
    // Ending the drag repaints and redraws the tools' previews through viewChanged.
    dragging_ = false;
    unsetCursor();
    viewChanged();
  }
}

void NDrawWin::wheelEvent(QWheelEvent* e) {
  const int delta = e->angleDelta().y();
  if (delta == 0) return;
  NDrawWin& c = cad();
  const QPoint pos = e->position().toPoint();
  c.EraseOverlays();
  c.rememberView();
  // 1.25 per notch of 120, as far as the wheel turned.
  const float factor = static_cast<float>(std::pow(1.25, delta / 120.0));
  NView::zoomAbout(c.store(), factor, pos.x(), pos.y(), c.width(), c.height());
  viewChanged();
  e->accept();
}

void NDrawWin::viewChanged() {
  NDrawWin& c = cad();
  c.Repaint();
  c.zoomTool().copyViewToCam();
  // The tools draw their previews again at the mouse.
  c.mouseMovedTo(c.mouseX, c.mouseY);
}

void NDrawWin::keyPressEvent(QKeyEvent* e) {
  // Any key that carries text calls onChar with 0 and is consumed; other keys go to QWidget.
  if (!e->text().isEmpty()) {
    if (onChar) onChar(0);
    e->accept();
    return;
  }
  QWidget::keyPressEvent(e);
}

void NDrawWin::invertRect(int x1, int y1, int x2, int y2) {
  NDc& d = dc();
  // A NotXor outline: drawing the same rectangle twice brings the pixels back, which erases it.
  d.setRop(NRop::NotXor);
  d.selectPen(NColors::Black);
  d.moveTo(x1, y1);
  d.lineTo(x2, y1);
  d.lineTo(x2, y2);
  d.lineTo(x1, y2);
  d.lineTo(x1, y1);
  d.setRop(NRop::Copy);
  flush();
}
