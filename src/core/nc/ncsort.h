// Contour building and sorting: before an automatic CAM run writes its program, a copy of the
// drawing is reordered so that the writer meets the elements as the machine should cut them.
//
// Every pass works in place on the element array of the store it is given and moves whole
// records. Two points meet when both coordinates agree within the loaded generator's Tolerance.
// Contour marks: an open contour has CONTBEG on its first and CONTEND on its last element; every
// element of a closed contour carries both. Each pass returns false when it fails for lack of
// memory or when the user cancels it with Escape (confirmed with Yes).
//
// Each pass exists twice. The plain names are the indexed passes used by default (a hash on
// element ends, k-d trees over entry points); the ...Reference passes scan the array the
// straightforward way, quadratic in the number of elements. Both give the same array, record
// for record and bit for bit, and the same contour count and contour table. The settings key
// [CAM] SortReference=1 makes the CAM run use the reference passes, for diagnosis.
#pragma once

class NGraphic;
class NNcOrder;

// Copies source into target (its element records and its layer table) and runs the passes the
// options of nc ask for: contours, then size, way or layers, then direction, then (with
// nc.improvePath) the improvement of the tool path.
bool SortGraphic(NNcOrder& nc, const NGraphic& source, NGraphic& target);

// Chains the visible elements into contours (numbered from 0 in nc.contourCount), in array
// order or, by layer, layer number by layer number.
bool SortByContours(NNcOrder& nc, NGraphic& g, bool byLayer);
// Nearest contour first from the origin, each entered at its nearest entry point; by layer, the
// layers in the order of the store's layer table.
bool SortByWay(NNcOrder& nc, NGraphic& g, bool byLayer);
// Groups the elements by layer, in the order of the store's layer table.
bool SortByLayers(NNcOrder& nc, NGraphic& g);
// Contours inside out: a contour whose box holds another unfinished one waits for it.
bool SortBySize(NNcOrder& nc, NGraphic& g);
// Turns every contour: '2' clockwise, '3' counter-clockwise, 's' the longer end element first.
bool SortByDirection(NNcOrder& nc, NGraphic& g, char direction);

bool SortByContoursReference(NNcOrder& nc, NGraphic& g, bool byLayer);
bool SortByWayReference(NNcOrder& nc, NGraphic& g, bool byLayer);
bool SortByLayersReference(NNcOrder& nc, NGraphic& g);
bool SortBySizeReference(NNcOrder& nc, NGraphic& g);
bool SortByDirectionReference(NNcOrder& nc, NGraphic& g, char direction);

// Shortens the rapid travel of an ordered array (after the way or size pass, and the direction
// pass): the sequence of contours is improved by local search (2-opt, Or-opt and segment
// insertion on neighbour lists) with perturbations, and each contour is entered anew where it
// may be: a closed contour at any vertex (keeping its sense, so that it is left where it was
// entered), an open one from either end (only when nc.direction is 'n'); a circle, a text and
// anything that does not chain cleanly keep their entry. A group of a few contours is solved
// exactly. With nc.sorting 'c' no contour moves before a contour whose box lies inside its own;
// with 'l' contours stay within their layer's run. The work grows with the number of contours
// and is counted in steps, so that the result depends on the input alone; effort scales it.
// The result replaces the array only when its rapid travel as the program moves (RapidTravel
// with text ends) is shorter than before; otherwise the array is left as it was. False when
// cancelled (the array as it was).
bool ImprovePath(NNcOrder& nc, NGraphic& g, double effort = 1.0);

// The rapid travel of the array as the painter's measuring pass sums it, in millimetres: from
// (0, 0), every visible element whose start lies 0.0001 or more away from the previous end (the
// start of a text: its first stroke) adds that distance. The painter takes a text's end to be
// its start; with textEnds it is where the text's last stroke ends, where the program leaves
// the tool (the moves between the strokes of a text are not counted either way).
float RapidTravel(const NGraphic& g, bool textEnds = false);
