// Contour building and sorting: before an automatic CAM run writes its program, a copy of the
// drawing is reordered so that the writer meets the elements as the machine should cut them.
//
// Every pass works in place on the element array of the store it is given and moves whole
// records. Two points meet when both coordinates agree within the loaded generator's Tolerance.
// Contour marks: an open contour has CONTBEG on its first and CONTEND on its last element; every
// element of a closed contour carries both. Each pass returns false when it fails for lack of
// memory or when the user cancels it with Escape (confirmed with Yes).
#pragma once

class NGraphic;
class NNcOrder;

// Copies source into target (its element records and its layer table) and runs the passes the
// options of nc ask for: contours, then size, way or layers, then direction.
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
