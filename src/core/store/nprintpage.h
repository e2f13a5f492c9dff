// The printout's page arithmetic: where the drawing goes on a page and at which scale. The
// printout paints in units of 0.1 mm with y upwards; the page's top left corner is (0, 0), so
// the page covers x 0 .. 10 W and y 0 .. -10 H.
#pragma once
#include <string>
#include <string_view>
#include <vector>

class NGraphic;
class NDc;

struct NPageSize {
  float width = 210.0f, height = 297.0f;  // millimetres, as the page stands (landscape swapped)
};

// A named paper size, portrait (A0 to A6, B4, B5, Letter, Legal, Tabloid, Ledger; any case).
bool pageSizeByName(std::string_view name, NPageSize& size);
std::vector<std::string> pageSizeNames();

struct NPrintPlacement {
  // Modes of the preview: the kept zoom (zoom in and out), fit to the page, 1:1, the screen's
  // scale, the scale of the field.
  enum Mode { Kept = 0, Fit = 1, OneToOne = 2, Screen = 3, User = 4 };
  int mode = Fit;
  float borderLeft = 25.0f, borderTop = 15.0f, borderRight = 15.0f, borderBottom = 15.0f;
  // Paper millimetres per drawing millimetre in mode User (the preview's scale field).
  float userScale = 1.0f;
  // The zoom of mode Kept (units of 0.1 mm per drawing millimetre), which zooming in and out
  // of the preview changes.
  float keptZoom = 10.0f;

  // Whether the borders leave room on the page (positive printable width and height).
  bool bordersFit(const NPageSize& page) const;
};

// The view of a store on the page: the store's zoom and offsets while it is printed.
struct NPrintView {
  float zoom = 10.0f;
  int offsetX = 0, offsetY = 0;
  float scale() const { return 0.1f * zoom; }  // the scale field: paper mm per drawing mm
};

// The extent of what is printed: the visible elements, or the empty drawing's view.
struct NExtent {
  float xmin = 0, ymin = 0, xmax = 0, ymax = 0;
};
NExtent printExtent(const NGraphic& g);

// The placement on a page. screenZoom is the zoom of mode Screen (the store's). Fit
// scales the extent into the room between the borders (a flat side gives no limit; a point
// prints at 1:1); every mode centres the extent between the borders.
NPrintView placeOnPage(const NPrintPlacement& p, const NPageSize& page, const NExtent& extent,
                       float screenZoom);

// Paints the store as the printout does: view placed, painted with y upwards, the store's own
// view and yUp restored afterwards. Returns the view used.
NPrintView paintPrintout(NGraphic& g, NDc& dc, const NPrintPlacement& p, const NPageSize& page);
