// The view tools (ids 300 to 307): zoom all, zoom window, zoom tagged, pan, redraw, zoom in,
// zoom out and back to the previous view. In the CAD window the family also holds the CAM window, so that every view
// change is copied there.
#pragma once
#include "draw/nactionbase.h"

class NZoom : public NActionBase {
 public:
  enum Tool {
    ZoomAll = 300, ZoomWindow = 301, ZoomTagged = 302, Pan = 303, Redraw = 304, ZoomIn = 305,
    ZoomOut = 306, ZoomPrevious = 307
  };

  explicit NZoom(NDrawWin& win);
  char Action(int event) override;
  // Links the CAM window (done for the CAD window once both exist).
  void linkCam(NDrawWin* camWin) { camWin_ = camWin; }
  NDrawWin* camWin() const { return camWin_; }
  // Copies the view to the CAM window and repaints it (only in the CAD window).
  void copyViewToCam();

 private:
  char oneShot(int event);
  char zoomWindow(int event);
  char pan(int event);
  char cancel();
  void enter(int help1, int help2, int help3);
  // The rubber rectangle, inverted on screen; drawing it twice removes it.
  void drawRect(int x1, int y1, int x2, int y2);
  void eraseRect();
  void eraseOther();
  void panRectAtMouse();
  void zoomToRect();
  bool camLinkedAndShown() const;
  // The window whose mouse the tools read: the CAD window.
  NDrawWin& cad() const;

  NDrawWin* camWin_ = nullptr;
  bool camDrawn_ = false;
};
