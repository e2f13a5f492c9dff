// Cutting to size: a sorted CAM store turned into the paths the tool follows, as the cut
// settings of each layer ask (NNcOrder::cutLayer): closed contours moved beside their line by
// the tool radius, every contour repeated for its depth passes, and the deepest passes lifted
// over holding tabs. The writer then meets every pass and tab through nc.cutMarks.
#pragma once
#include <span>
#include <string>
#include <vector>

#include "nc/ncoffset.h"

#include "store/nelement.h"

class NGraphic;
class NNcOrder;
struct NcCutLayer;

struct NcCutReport {
  std::vector<std::string> warnings;  // for the user: contours left out or left on the line
  int contours = 0;                   // contours cut (each of its passes counted once)
  int offsetContours = 0;             // closed contours moved beside their line
  int vanished = 0;                   // closed contours left out: nothing keeps the distance
  int failed = 0;                     // closed contours left out: the offset did not close
  int openOnLine = 0;                 // open contours on an offset layer, cut on their line
  int tabs = 0;                       // tabs placed
  int passes = 0;                     // contour passes written
};

// The depths of the passes of a layer, as Z values (negative), the last at the final depth; one
// pass at Z 0 without a depth. At most MaxPasses.
constexpr int MaxPasses = 1000;
std::vector<float> ncPassDepths(const NcCutLayer& c);

// Makes the CAM store g, sorted by SortGraphic, ready to be written: replaces its visible
// elements by the tool's paths and fills nc.cutMarks (one mark per element). Closed contours on
// a layer with an offset side are moved by half the tool diameter: the side applies to the
// outermost contours, and a contour held by an odd number of contours with the same side setting
// (a hole of a part) is cut on the other side. Contours that vanish are left out and named in the
// report; open ones stay on their line. Tabs sit on the closed contours of layers with a depth.
// Contours are chained first when the sort did not. Nothing changes (and nc.cutMarks is emptied)
// when no layer has cut settings. False when the chaining is cancelled or memory runs out.
bool PrepareCuts(NNcOrder& nc, NGraphic& g, NcCutReport& report);

// ---- pieces, for tests and for the workstation's preview

// A closed contour of elements as a loop of segments (double precision), and back.
NcLoop ncLoopOf(std::span<const NElement> contour);
void ncElementsOf(const NcLoop& loop, int layer, std::vector<NElement>& out);

// The centres (as lengths along the contour from its start) of up to n tabs whose lifted
// stretches are `width` long: spread evenly, each on one element long enough to hold it and
// away from its ends. Fewer when the contour has no room for n.
std::vector<double> ncTabCentres(std::span<const NElement> contour, int n, double width);
