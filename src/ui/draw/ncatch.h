// The snapping object of a drawing window. Only the part the window itself needs exists so
// far (the mode, the reset and taking the marker and the highlight off the screen); the
// snap modes build on it.
#pragma once

class NDc;
class NGraphic;

class NCatch {
 public:
  explicit NCatch(NGraphic& store) : store_(store) { Reset(); }

  void SetMode(int id) {
    mode = id;
    step = 0;
  }
  void EraseMarker(NDc* dc, bool arrowMarker) { markerDrawn = false; }
  void EraseHighlight(NDc* dc) { highlightDrawn = false; }
  void Reset() {
    snapX = snapY = -32000.0f;
    pickedIndex = highlightIndex = 0;
    markerDrawn = highlightDrawn = false;
  }

  int mode = 1000;
  int step = 0;
  bool markerDrawn = false;
  bool highlightDrawn = false;
  float snapX = -32000.0f, snapY = -32000.0f;
  int pickedIndex = 0;
  int highlightIndex = 0;

 private:
  NGraphic& store_;
};
