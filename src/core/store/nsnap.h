// Snapping: every point a tool takes from the mouse passes through here. The mouse pixel becomes
// a world point by the snap mode (free, end point, centre, middle, grid, intersections, ...),
// typed coordinates replace what the user typed, a constraint pulls the point onto a direction
// from a reference point, and a marker (not-xor, so that drawing it twice restores the screen)
// stands on the result. The same object finds and highlights the element nearest to the mouse
// for the tools that pick elements.
//
// Units: pixels are the drawing window's client pixels (y down); world points are millimetres
// (y up) through the store's view (zoom, offsetX, offsetY); angles are degrees counter-clockwise
// from +x. Sentinels: 32000 = no value (an empty input field, "no point" in snapX/snapY);
// -32000 = nothing (no snapped point after a reset, no marker drawn); index -1 = no element.
//
// Searches take the elements with VISIBLE within the snap range, SnapRange pixels (setting)
// divided by the store's zoom, compared strictly (a point exactly at the range is not taken);
// of equally near elements the lower index wins, and within one element the start point wins
// over the end point. They run on a spatial index of the store (nsnapindex.h), built again when
// the store's revision changes, and give the answers of a plain scan over the array, which
// stays available (useIndex false) for comparison.
//
// The workstation's part (reading the input window and the Ctrl key, the status window's snap
// line, the snap-distance dialog of mode 1007) lies outside: it fills NSnapInput, opens the
// dialog before SetMode(1007) and shows the message of HelpMessage().
#pragma once
#include <array>
#include <functional>
#include <vector>

#include "store/nelement.h"
#include "store/nsnapindex.h"

class NGraphic;
class NDc;

// What one Snap call needs to know besides the mode.
struct NSnapInput {
  static constexpr int AllElements = 32760;
  static constexpr float Empty = 32000.0f;

  int px = 0, py = 0;  // the mouse in client pixels
  // The mouse's world point when it is known more exactly than its pixel (a point a script
  // put the mouse on); the modes then start from it instead of the pixel's point.
  bool exact = false;
  float worldX = 0, worldY = 0;
  // A left button release (or Enter): advances mode 1006 and is never interrupted.
  bool click = false;
  // Restricts the element searches to this element index; AllElements: every element. In the
  // intersection mode it restricts the first element of each pair (the intersections on it).
  int onlyElement = AllElements;
  bool showMarker = true;   // keep the marker on the point (grid mode shows it always)
  bool arrowMarker = false;  // an arrow along the element instead of the circle
  // The coordinate input window's two fields, Empty when empty: x and y, or (polar) angle in
  // degrees and distance.
  float field1 = Empty, field2 = Empty;
  bool absoluteInput = false;   // typed values from the origin instead of the store's zero point
  bool cartesianInput = true;   // false: polar
  bool ctrlHeld = false;        // applies the constraint when both fields are empty
  // Polled by the intersection mode before each element it pairs, unless click is set; true
  // (a newer mouse move, a spent time budget) stops the search: the point is then the previous
  // call's point when this call had found an intersection, else the free point.
  std::function<bool()> interrupted;
};

class NSnap {
 public:
  enum Mode {
    Free = 1000,
    EndPoint = 1001,
    Centre = 1002,
    Middle = 1003,
    Grid = 1004,
    Intersection = 1005,
    TwoElements = 1006,  // intersection of two picked elements, in two steps
    AtDistance = 1007,
    Nearest = 1008,
    EndOrMiddle = 1009,
    Candidate = 1010,  // the registered candidate points (manual tool path)
  };
  static constexpr float NoPoint = 32000.0f;  // snapX/snapY of a mode that found no point
  static constexpr float Nothing = -32000.0f;
  static constexpr int AllElements = NSnapInput::AllElements;
  static constexpr int NoSkip = 32760;
  static constexpr int AnyKind = -1;
  static constexpr int MaxCandidates = 16;
  static constexpr int MarkerRadius = 5;  // pixels

  // Works on this store (the CAD store): its elements, view, grid, zero point and settings.
  explicit NSnap(NGraphic& store);
  NSnap(const NSnap&) = delete;
  NSnap& operator=(const NSnap&) = delete;

  // Computes snapX, snapY for the mouse pixel: the mode's point (the free point when the mode
  // finds nothing), then the typed coordinates, then the constraint; moves the marker onto it.
  // True when a point was produced: false when snapX or snapY is exactly 32000, when mode 1006
  // picked its first element in this call, or when a click in mode 1006 found no element. dc
  // may be null (nothing drawn).
  bool Snap(NDc* dc, const NSnapInput& in);
  // The visible element nearest to the pixel within the snap range; kindMask AnyKind or flag
  // bits of which the element must have one; skipIndex is never taken (NoSkip: none). Sets
  // pickedIndex (-1 when none); with highlight the found element is drawn light grey and the
  // one highlighted before is drawn normally again. True when one was found.
  bool PickElement(NDc* dc, int px, int py, bool highlight, int kindMask = AnyKind,
                   int skipIndex = NoSkip);
  // mode := id (ids not listed in Mode snap freely), step := 0. The workstation opens the
  // snap-distance dialog before choosing 1007 and sets snapDistance from it.
  void SetMode(int id);
  void SetStep(int s) { step = s; }
  // The message number of the snap line for the active mode and step: 32 free, 33 end point,
  // 34 centre, 308 middle, 35 grid, 36 intersections, 37 and 38 the two steps of 1006, 45 at a
  // distance, 49 nearest point, 309 end or middle, 311 candidates.
  int HelpMessage() const { return HelpMessage(mode, step); }
  static int HelpMessage(int mode, int step);
  // Takes the marker off the screen by drawing it again exactly as it was drawn (its shape,
  // pixels and direction are remembered; arrowMarker is accepted for the callers that pass it
  // and changes nothing).
  void EraseMarker(NDc* dc, bool arrowMarker = false);
  // Draws the highlighted element in its normal style again (black, light red when tagged),
  // unless it has been hidden or deleted since.
  void EraseHighlight(NDc* dc);
  // Forgets the point, the marker and the highlight without drawing (after a repaint) and
  // clears the constraint.
  void Reset();
  // The core of a tool's cancel: the marker and the highlight taken off, then Reset. (The
  // workstation also clears the snap line and the input fields.)
  void Cancel(NDc* dc);
  void ClearCandidates();
  // False when 16 candidates are stored.
  bool AddCandidate(float x, float y);

  // The snap range in world units: SnapRange / zoom (0 without a positive zoom).
  float snapRange() const;
  // The multiple of step nearest to v; a value exactly half-way goes to the lower multiple.
  static double gridValue(double v, double step);
  // The grid point nearest to a world point, with the painter's effective steps (the point
  // itself when the grid has no positive step).
  void gridPoint(float wx, float wy, float& x, float& y) const;
  // The constraint applied to (x, y) against (refX, refY), as the Ctrl key applies it.
  void constrain(float& x, float& y) const;

  // The spatial index, built for the store as it is now.
  const NSnapIndex& index();
  // false: every search scans the whole array (the reference the index is compared with).
  bool useIndex = true;

  // ---- state (the data model)
  NElement firstElement;  // copy of the first element picked in mode 1006
  int mode = Free;
  int step = 0;        // 0 or 1, the step of mode 1006
  int constraint = 0;  // 0 none, 1 angle steps, 2 diagonals, 3 perpendicular onto fixedDirection
  float markerDirection = 0;  // direction of the arrow marker for the new point
  float drawnMarkerDirection = 0;
  bool markerDrawn = false;
  bool highlightDrawn = false;
  float snapX = Nothing, snapY = Nothing;
  float drawnX = Nothing, drawnY = Nothing;  // where the marker on screen stands
  int pickedIndex = 0;  // element of the last search; -1 none
  int highlightIndex = 0;
  int candidateIndex = -1;  // candidate taken by the last snap in mode 1010; -1 none
  float snapDistance = 2.0f;  // mode 1007, along the element
  float angleStep = 45.0f;    // constraint 1
  float refX = 0, refY = 0;   // reference point of the constraints
  float fixedDirection = 0;   // constraint 3
  bool forceConstraint = false;  // apply the constraint even without Ctrl
  std::array<float, MaxCandidates> candidateX{}, candidateY{};
  int candidateCount = 0;

  // ---- searches, as the modes use them (world coordinates, range = snapRange())
  // Nearest visible element by picking distance (NMath::pickDistance); -1 when none.
  int nearestElement(float wx, float wy, int onlyElement, int kindMask, int skipIndex);
  // Nearest start or end point (a text: its insertion point); false when none. atEnd says
  // which end of element index it is.
  bool nearestEnd(float wx, float wy, int onlyElement, float& x, float& y, int& index,
                  bool& atEnd);
  // Nearest intersection of two visible non-point elements whose extents, grown by the range,
  // hold the mouse (strictly); not limited by the range itself. Result: 0 none, 1 found,
  // 2 interrupted after finding one, 3 interrupted before finding any.
  int nearestIntersection(float wx, float wy, const NSnapInput& in, float& x, float& y);

 private:
  struct DrawnMarker {
    bool arrow = false;
    int sx = 0, sy = 0;               // the circle's centre pixel
    int ax = 0, ay = 0, bx = 0, by = 0, tx = 0, ty = 0;  // the arrow's corners
  };
  // The mode's point for the world point (wx, wy); produced false when the call gives no point.
  void modePoint(NDc* dc, const NSnapInput& in, float wx, float wy, float& x, float& y,
                 bool& produced);
  void twoElements(NDc* dc, const NSnapInput& in, float wx, float wy, float& x, float& y,
                   bool& produced);
  void typedInput(const NSnapInput& in, float& x, float& y) const;
  void placeMarker(NDc* dc, bool shown, bool arrow, bool produced, float x, float y);
  void drawMarker(NDc* dc, const DrawnMarker& m);
  // Ascending indices of the elements that may lie within half of the square around
  // (wx, wy): all of them without the index.
  template <class Visit>
  void forEachNear(float wx, float wy, float half, Visit visit);
  // Runs pass(half size of the square to search) until the distance it returns lies within
  // the square; the last pass searches the whole range (without the index: one pass over all).
  template <class Pass>
  void growing(float range, Pass pass);
  int linearIntersection(float wx, float wy, const NSnapInput& in, float& x, float& y);
  int indexedIntersection(float wx, float wy, const NSnapInput& in, float& x, float& y);

  NGraphic& store_;
  NSnapIndex index_;
  DrawnMarker drawn_;
  std::vector<int> near_;  // scratch of the searches
};
