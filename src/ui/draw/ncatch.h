// The snapping object of a drawing window: the core's snapping (every mode, the typed input,
// the constraints, the markers) fed from the workstation: the coordinate input window's
// fields and toggles, the Ctrl key, the exact point a script put the mouse on, and a time
// budget in place of a look at the event queue. It shows the mode's line in the status window
// and asks for the distance of its distance mode.
#pragma once
#include <chrono>

#include "store/nsnap.h"

class NDc;
class NDrawWin;
class NGraphic;

class NCatch : public NSnap {
 public:
  NCatch(NGraphic& store, NDrawWin& win) : NSnap(store), win_(win) {}

  // The point for the mouse pixel (px, py): see NSnap::Snap. click: a button release (or
  // Enter), which is never interrupted.
  bool Snap(NDc* dc, int px, int py, bool click, int onlyElement = AllElements,
            bool showMarker = true, bool arrowMarker = false);
  // The mode; choosing the distance mode anew asks for the distance first (Cancel keeps it).
  // Shows the mode's line.
  void SetMode(int id);
  void SetStep(int s);
  void ShowModeHelp();
  // A tool's cancel: marker and highlight off the screen, the snap line and the input fields
  // (with their labels) emptied, then Reset.
  void CancelSnap(NDc* dc, bool arrowMarker = false);

  // How long an intersection search may run on a mouse move before it gives way: a newer
  // move cannot be seen in the event queue, so a search that takes longer than this stops
  // as if one had come.
  std::chrono::milliseconds intersectionBudget{30};

 private:
  NDrawWin& win_;
};
