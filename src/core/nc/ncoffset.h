// Tool offsets of closed contours of lines and arcs, and the nesting of contours.
//
// The offset of a loop by the tool radius d is built from the segments themselves, so that lines
// stay lines and arcs stay arcs: every segment is moved sideways by d (an arc changes its
// radius), a convex corner gets an arc of radius d about the corner, a concave corner is trimmed
// where the moved segments cross. Where the moved path crosses itself (a notch or a neck
// narrower than the tool), it is cut at the crossings and every piece that comes closer than d
// to the loop is dropped; what is left is joined into loops again. Units: millimetres.
#pragma once
#include <vector>

#include "nc/ncgeom.h"

enum class NcOffsetStatus {
  Done,       // the result holds one or more loops
  Vanished,   // nothing of the loop keeps the distance d (a hole smaller than the tool)
  Failed,     // the pieces that keep the distance could not be joined into loops
};

struct NcOffsetResult {
  NcOffsetStatus status = NcOffsetStatus::Vanished;
  // Loops in the sense of the input loop, the one nearest to the input's start first, each
  // starting near the offset of the input's start.
  std::vector<NcLoop> loops;
};

// Offsets a closed loop by d to its outside (outside = true) or its inside; d <= 0 gives the loop
// itself. Segments that do not quite meet (a drawing joined within a tolerance) are first made to
// meet: a line takes the end point of its neighbour.
NcOffsetResult ncOffsetLoop(const NcLoop& loop, double d, bool outside);

// For every loop, how many of the other loops hold it: a loop holds another when the other's
// box lies in its box (and is not the same box) and a point of the other lies inside it.
std::vector<int> ncNestingDepths(const std::vector<NcLoop>& loops);
