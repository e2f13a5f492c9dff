// The manual tool path: the geometry behind the tool that builds a tool path by hand, contour
// after contour. The user picks a contour of the drawing, its entry point (the start, the end or
// the middle of the picked element), an optional lead-in, the side of the tool radius
// correction and an optional lead-out; the contour is then appended to the path store (the CAM
// store) in the order the tool will cut it.
//
// Leads are way elements (STARTWAY, ENDWAY) while they are drawn: a straight lead is a LINE way
// from the cursor to the entry point (lead-in) or from the exit point to the cursor (lead-out);
// a tangential lead is an ARC way, a straight part and a quarter arc that meets the contour
// tangentially at its entry (lead-in), or the quarter arc leaving the contour followed by the
// straight part (lead-out). When the contour is appended, the ways become ordinary LINE and ARC
// elements; the correction is switched on by the lead-in's straight part and off by the
// lead-out's, so that a controller never switches it during an arc.
//
// Units: millimetres and degrees counter-clockwise from +x, as in the store.
#pragma once
#include "store/nelement.h"

class NGraphic;
class NNcOrder;

namespace ncmanual {

constexpr float Unset = 32000.0f;  // an empty number field
constexpr float Tol = 0.0001f;

// The lead settings of the moment: the lead mode and the number fields with their locks.
struct LeadInput {
  char mode = 'n';         // 'l' straight, 't' tangential, 'n' none
  float length = Unset;    // the straight part's length (field 3)
  float angle = Unset;     // the direction of a straight lead, the radius of a tangential one
  bool lockLength = false;  // take length instead of the cursor (when set)
  bool lockAngle = false;   // take angle instead of the cursor (when set)
  bool lengthLocked() const { return lockLength && length < Unset; }
  bool angleLocked() const { return lockAngle && angle < Unset; }
};

// A lead being drawn. way.flags is 0 when there is none (lead mode n).
struct Lead {
  NElement way;
  // For a tangential lead whose length the cursor decides: the line on which the cursor point
  // was placed (through refX, refY in direction dir). The tool snaps the cursor onto it with
  // the fixed-direction constraint and builds the lead again from the snapped point.
  bool tangent = false;
  float refX = 0, refY = 0, dir = 0;
};

// The entry of a contour.
struct Entry {
  char kind = 's';          // 's' start, 'e' end, 'm' middle of the picked element
  bool forward = true;      // middle entry: the contour runs on in the element's own direction
  float extra = 0;          // middle entry: the overlap beyond the middle that closes the cut
};

// The entry point on element e.
void EntryPoint(const NElement& e, const Entry& entry, float& x, float& y);
// The direction of cutting at the entry point.
float EntryDirection(const NElement& e, const Entry& entry);
// The exit point of a middle entry: the point at half the element's length plus the extra
// length in the direction of cutting (the middle when the extra length is 0); the entry point
// for s and e. The lead-out starts where the cut ends (ContourCutEnd).
void ExitPoint(const NElement& e, const Entry& entry, float& x, float& y);
// The normal of e at its point (x, y): a line's direction plus 90, the direction from an arc's
// centre to the point.
float NormalAt(const NElement& e, float x, float y);

// The lead-in from the cursor (px, py) to the entry point (ex, ey) of element e, on layer.
Lead MakeLeadIn(const NElement& e, float ex, float ey, float px, float py, const LeadInput& in,
                int layer);
// The lead-out from the exit point (xx, xy) of element e to the cursor (qx, qy), on layer.
Lead MakeLeadOut(const NElement& e, float xx, float xy, float qx, float qy, const LeadInput& in,
                 int layer);
// True when the way may be cut: a straight part of at least 0.0001 and, for a tangential
// lead, a radius of at least 0.0001. A lead that is not usable is dropped (no lead).
bool LeadUsable(const NElement& way);

// The base point and direction of the correction-side candidates: the lead-in's start and the
// direction of its straight part when there is a usable lead-in, else the entry point and the
// direction of cutting there. The left candidate lies at the left of this direction.
void SideBase(const NElement& picked, const Entry& entry, const NElement& leadIn, float& bx,
              float& by, float& dir);
// The three candidates: 0 the base point, 1 left, 2 right, offset by off (5 pixels in world
// units).
void SideCandidates(float bx, float by, float dir, float off, float x[3], float y[3]);

// One contour of the path as the user chose it.
struct Contour {
  int picked = -1;         // index of the picked element in the drawing store
  Entry entry;
  char correction = 'n';   // 'n' none, 'l' left, 'r' right (of the direction of cutting)
  NElement leadIn, leadOut;  // ways; flags 0 when none
};

// Where the cut of a contour ends, and so where its lead-out starts: for a middle entry the
// exit point on the picked element; else the end of the last element that the chaining of
// AppendContour appends, which is the entry point of a closed contour and the far end of an
// open one. along is the element the cut ends on, as cut (the picked element when the contour
// is closed or entered in the middle): a tangential lead-out takes its normal there. The
// drawing's CONV work marks are used and cleared again.
struct CutEnd {
  float x = 0, y = 0;
  NElement along;
};
CutEnd ContourCutEnd(NGraphic& drawing, int picked, const Entry& entry);

// Appends the contour to the path store path: the lead-in's parts, the picked element from its
// entry, the elements of its contour (those of the same contour number next to it in the
// drawing) that follow on end to end in index order, for a middle entry the rest of the picked
// element up to the overlap, then the lead-out's parts. The correction is switched on by the
// lead-in's straight part (without lead-in by the first element) and off by the lead-out's
// straight part (without lead-out by the last element). A POINT or TEXT is appended alone.
// The drawing keeps its geometry; only its CONV work marks are used (and cleared again).
// The program switches the correction on and off on straight moves only: when the first cut
// without a lead-in, or the last cut without a lead-out, is an arc, the contour is appended
// without correction and correctionDropped (when given) is set.
// Returns the number of elements appended; -1 when the path store could not grow (what was
// appended of the contour is taken back).
int AppendContour(NGraphic& drawing, NGraphic& path, const Contour& c,
                  bool* correctionDropped = nullptr);

// Chains the drawing into contours in place for picking (SortByContours, not by layer). The
// records move, but each keeps its undo step numbers, so that undo and redo find the elements
// they belong to. False when the chaining failed or was cancelled; the drawing then holds the
// same elements as before (some of them moved or turned).
bool ChainDrawing(NNcOrder& nc, NGraphic& drawing);

}  // namespace ncmanual
