// The drawing window: shows one store on an offscreen image, turns mouse input into tool
// events for its six tool families, keeps the tool history and the view. The CAD window
// receives all interaction; the CAM window passes its mouse input on to the CAD window.
#pragma once
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "draw/nactionbase.h"
#include "draw/ncatch.h"
#include "draw/ntag.h"
#include "draw/ntoolhost.h"
#include "port/nport.h"
#include "qtport/nsurface.h"
#include "store/ngraphic.h"

struct NPointers;
class NZoom;

class NDrawWin : public QWidget {
 public:
  enum Kind { Cad = 5, Cam = 10 };
  static constexpr int HistorySize = 32;
  static constexpr int Families = 6;  // NDraw, NZoom, NTag, NEdit, NMeasure, NCam

  NDrawWin(NPointers& pointers, QWidget* parent, int kind);
  ~NDrawWin() override;

  NGraphic& store() { return store_; }
  NCatch& snapper() { return catch_; }
  NActionBase& family(int i) { return *families_[static_cast<std::size_t>(i)]; }
  // Replaces the family at broadcast position i (0 NDraw, 1 NZoom, 2 NTag, 3 NEdit,
  // 4 NMeasure, 5 NCam); positions 1 and 2 keep their own classes.
  void setFamily(int i, std::unique_ptr<NActionBase> family);
  NZoom& zoomTool();
  NTag& tagTool();
  // What the tools of this window reach around it; replaceable for tests.
  NToolHost& host() { return *host_; }
  void setHost(NToolHost* host);
  NPointers& pointers() { return ptr_; }
  NDrawWin& cad();  // the CAD window (this one when it is the CAD window)

  // The device context of the window's image; tools draw previews on it, then flush().
  NDc& dc() { return surface_.dc(); }
  NSurface& surface() { return surface_; }
  void flush() { update(); }
  // A rectangle in pixels as four lines under not-xor with the black pen: every pixel inverted
  // once, so drawing the same rectangle again restores the picture. Flushed.
  void invertRect(int x1, int y1, int x2, int y2);

  void SelectTool(int id);
  void SelectSnapMode(int id);
  void PushTool(int id);
  int PopTool();
  void ResetTools();
  // Paints the whole store anew, unless the store is being painted.
  void Repaint();
  // Erases every overlay and paints the elements from paintTo up to to (0: all).
  void RepaintAll(int to, bool pauseEach);
  void EraseOverlays();
  void setPosition(int x, int y, int w, int h);
  // The view to fit the whole drawing, at the window's size.
  void ZoomAll();
  // The views before the last changes, newest last (at most 50); the zoom-previous tool goes
  // back through them.
  void rememberView();
  bool restorePreviousView();
  std::size_t viewHistorySize() const { return views_.size(); }

  // The mouse events, as the window receives them (the CAM window forwards to the CAD window).
  void mouseMovedTo(int x, int y);
  void leftDown();
  void leftUp();
  void rightUp();
  // Sends the event to the six families in broadcast order; the answers, in that order.
  std::array<char, Families> broadcast(int event);

  // The program's cursor resource id on the window; -1 for the standard arrow.
  void setToolCursor(int id);
  // A script puts the mouse on an exact world point: the pixel under it, and the point itself for
  // the free snap (a pixel is coarser than a typed point). A real mouse move forgets it.
  void setExactMouse(float x, float y);
  // The exact world point when the mouse is still on the pixel a script put it on.
  bool exactMouse(float& x, float& y) const;
  // Whether a tool of any family is active.
  bool toolRunning() const;
  // The world position of a pixel of this window, as the status line shows it when no tool
  // writes the line: "X:%.3f Y:%.3f".
  QString cursorText(int x, int y) const;
  // The snap of the mouse position while no tool runs (click: a left button release).
  void showSnapWithoutTool(bool click, unsigned statusWrites);
  // "X:%.3f Y:%.3f" of a world point.
  static QString pointText(float x, float y);

  const int kind;
  bool firstPaint;
  int mouseX = 0, mouseY = 0;
  int currentTool = -1;
  int currentSnap = -1;
  std::array<int, HistorySize> toolHistory;
  int historyTop = 0;
  bool absoluteInput = false;
  bool cartesianInput = true;
  bool inputLocked = false;
  int paintTo = 0;

  // What the window tells its owner: the mouse moved over it; a key was typed (code 0);
  // the first paint happened; the left button was released (the focus goes to the owner).
  std::function<void()> onMouseMoved;
  std::function<void(int)> onChar;
  std::function<void()> onFirstPaint;
  std::function<void()> onFocusOwner;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void render();
  // The image follows the window's size; overlays on the old image are forgotten.
  void sizeChanged();
  // After a view change by wheel or drag: repaint both windows, let the tools redraw.
  void viewChanged();

  NPointers& ptr_;
  std::unique_ptr<NToolHost> ownHost_;
  NToolHost* host_;
  NHeadlessLayerList ownLayers_;  // the CAM store's layers (the layer window shows the CAD's)
  NGraphic store_;
  NCatch catch_;
  std::array<std::unique_ptr<NActionBase>, Families> families_;
  NSurface surface_;
  bool exact_ = false;
  float exactX_ = 0, exactY_ = 0;
  struct View {
    float zoom;
    int offsetX, offsetY;
  };
  std::vector<View> views_;
  // Middle-button drag of the view.
  bool dragging_ = false;
  QPoint dragStart_;
  float dragZoom_ = 1.0f;
  int dragOffsetX_ = 0, dragOffsetY_ = 0;
};
