// The view operations of a drawing window on its store's transform (zoom = pixels per
// millimetre, offsetX/offsetY = pixel position of the drawing origin; world y upwards).
// Fitting, zoom to all and zoom to tagged are the store's own (the command line shares them);
// the window adds zooming in and out, the zoom window, the wheel and the drag.
#pragma once

class NGraphic;

namespace NView {

// Fits the world rectangle into a window of width x height pixels with border pixels kept
// free on the limiting axis, centred. Stores the size into winWidth / winHeight.
void setView(NGraphic& g, float x1, float y1, float x2, float y2, int border, int width,
             int height);
// The whole drawing, the origin always included; flat extents widened by 10 on each side;
// (-20, -20)-(300, 200) for a drawing without visible elements. Border 40.
void zoomAll(NGraphic& g, int width, int height);
// The tagged visible elements; the whole drawing when none is tagged.
void zoomTagged(NGraphic& g, int width, int height);
// Magnify (in) or reduce (out) by 1.5 about the window centre.
void zoomIn(NGraphic& g, int width, int height);
void zoomOut(NGraphic& g, int width, int height);
// The world rectangle between two pixel corners.
void zoomWindow(NGraphic& g, int px1, int py1, int px2, int py2, int width, int height);
// Scales by factor (> 1 enlarges the picture) keeping the world point under pixel (px, py).
void zoomAbout(NGraphic& g, float factor, int px, int py, int width, int height);
// Moves the picture by (dx, dy) pixels, scale unchanged.
void pan(NGraphic& g, int dx, int dy, int width, int height);
void copyView(const NGraphic& from, NGraphic& to);

}  // namespace NView
