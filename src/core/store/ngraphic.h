// The drawing store: element array, drag buffer, layer table, undo register, view transform,
// pens and the two stroke fonts. The CAD store and the CAM store are two instances.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "fonts/nfont.h"
#include "port/ndc.h"
#include "port/nport.h"
#include "store/nelement.h"

class NEnv;

// One entry of the layer table.
struct NLayer {
  static constexpr std::uint32_t InUse = 1;
  static constexpr std::uint32_t Shown = 2;
  std::uint32_t flags = 0;
  char name[17] = {};      // at most 16 characters, always terminated
  std::int16_t number = -1;
  bool inUse() const { return (flags & InUse) != 0; }
  bool shown() const { return (flags & Shown) != 0; }
};

// 255 means no layer in every interface.
constexpr int NoLayer = 255;

class NGraphic;

class NGraphic {
 public:
  enum Role { RoleNone = 0, RoleCad = 1, RoleCam = 2 };
  static constexpr int GrowStep = 1024;
  static constexpr int UndoLimit = 250;

  explicit NGraphic(NEnv& env, int role = RoleNone);
  NGraphic(const NGraphic&) = delete;
  NGraphic& operator=(const NGraphic&) = delete;
  ~NGraphic();

  NEnv& env() const { return env_; }

  // ---- revision of the elements
  // Grows whenever an operation adds, deletes, moves, re-shows or replaces elements (the array
  // operations, the editing operations, undo and redo, layer visibility, taking and restoring
  // the drawing, the end of a read), so that what is derived from the elements (the snapping
  // index) knows when to build itself again. Code that writes element records directly calls
  // touch() when it is done. Never goes back, not even when a drawing is restored.
  std::uint64_t revision() const { return revision_; }
  void touch() { ++revision_; }

  // ---- element array
  void init();
  // The whole drawing (elements, drag buffer, layers, undo steps, file, view), moved out of the
  // store and back: a file is read into the emptied store, and when the read fails the drawing
  // that was there comes back unchanged. The layer window's list and name field come back too.
  struct Saved;
  Saved takeDrawing();
  void restoreDrawing(Saved&& saved);
  // Frees the array and allocates n constructed slots (elCount 0). False on allocation failure
  // (the previous array and capacity stay unchanged).
  bool allocElements(int n);
  // Makes room for extra more elements; returns elCapacity (unchanged on allocation failure).
  int reserve(int extra);
  // Index of a new slot at the end (not cleared), or -1 when the array could not grow.
  int newElement();
  NElement& lastElement() { return elements[static_cast<std::size_t>(elLast)]; }
  NElement& el(int i) { return elements[static_cast<std::size_t>(i)]; }
  const NElement& el(int i) const { return elements[static_cast<std::size_t>(i)]; }
  bool hasArray() const { return elCapacity >= 0; }
  void addElement(const NElement& e, bool createDefault);
  void addPoint(float x, float y);
  void addLine(float xa, float ya, float xb, float yb);
  void addCircle(float cx, float cy, float r, float a1, float a2, bool reversed);
  void addText(float x, float y, int font, const char* string, int size, std::uint32_t style,
               float height, float angle, float radius, float charSpacing, float blankWidth,
               float lineSpacing);
  int countVisible() const;
  // The elements that belong to the drawing: shown ones, and those hidden only because their
  // layer is switched off (not deleted). Saving writes these; hiding a layer deletes nothing.
  // hiddenLayers()[n] is true when layer number n is in use and switched off.
  std::array<bool, 256> hiddenLayers() const;
  static bool inDrawing(const NElement& e, const std::array<bool, 256>& hidden) {
    return (e.flags & VISIBLE) || (!(e.flags & UNDO) && hidden[e.Layernumber]);
  }
  int countInDrawing() const;
  int countTagged() const;
  int countOnLayer(int number) const;
  int firstVisible() const;
  bool sameAs(int index, const NElement& e) const;
  void swapElements(int i, int j);
  // Remembers name (or fileName when null) with its modification time and size.
  bool rememberFile(const char* name);
  bool fileUnchanged() const;

  // ---- drag buffer
  bool allocDrag(int n);
  void dragTagged(float x0, float y0);
  void dragOne(const NElement& e);
  void dragStretch(float x0, float y0, float wx1, float wy1, float wx2, float wy2);
  void clearDrag();
  void setDragBox(float xa, float ya, float xb, float yb);
  NElement& dragEl(int i) { return dragElements[static_cast<std::size_t>(i)]; }

  // ---- layers
  void resetLayers();
  int getLayer(const char* name, bool updateList);
  int layerNumber(const char* name) const;
  const char* layerName(int number) const;
  bool layerShown(int number) const;
  int countLayers() const;
  void sortLayers();
  bool removeLayer(int number);
  bool removeLayerNamed(const char* name);
  bool renameLayer(int number, const char* newName);
  bool renameLayerNamed(const char* name, const char* newName);
  int actualLayerNumber(bool createDefault);
  bool applyLayerVisibility(bool force);
  // Rebuilds the layer window's list from the table (no-op without a window).
  void updateLayerList();
  // The layer window this store consults (null: none). Defaults to the port's.
  NLayerList* layerList() const { return layerList_; }
  void setLayerList(NLayerList* list) { layerList_ = list; }

  // ---- undo and redo
  void newUndoStep();
  void undo(NDc* dc);
  void redo(NDc* dc);
  void shiftUndo();

  // ---- editing operations on the tagged elements (painting on dc)
  void moveTagged(NDc* dc, int n, float dx, float dy, float bx, float by);
  void rotateTagged(NDc* dc, int n, float a, float px, float py);
  void scaleTagged(NDc* dc, int n, float f, float px, float py);
  void mirrorTagged(NDc* dc, int n, float xa, float ya, float xb, float yb);
  void moveRotateTagged(NDc* dc, int n, float a, float dx, float dy, float bx, float by, float cx,
                        float cy);
  void rotateRotateTagged(NDc* dc, int n, float a, float b, float px, float py, float qx, float qy);
  void deleteTagged(NDc* dc);
  void trimElement(NDc* dc, int index, bool moveEnd, float x, float y, float ox, float oy,
                   float angle);
  void splitElement(NDc* dc, int index, float x, float y);
  void filletElements(NDc* dc, float r, int i1, int i2, bool side1, bool side2, float cx,
                      float cy, bool trim);
  void chamferElements(NDc* dc, float d1, float d2, int i1, int i2, bool side1, bool side2,
                       float px, float py, bool trim);
  void stretchTagged(NDc* dc, float dx, float dy, float bx, float by);
  void changeLayerTagged(NDc* dc, const char* name);
  void moveOrigin(NDc* dc, float x, float y);
  // Deletes one element as an editing step does: unumD = nextP, VISIBLE and TAGGED cleared,
  // UNDO set. Nothing is painted.
  void deleteElement(NElement& e);

  // ---- pens and the view transform
  // penColor := color and the matching pen of the eight (grey draws with the light grey pen);
  // a colour without a pen leaves the pen selected on dc as it is.
  void selectPen(NDc* dc, NColor color);
  // World to pixel: times zoom plus the offset, truncated toward zero; world y is negated unless
  // yUp is set.
  int worldToScreenX(float x) const;
  int worldToScreenY(float y) const;
  float screenToWorldX(int sx) const;
  float screenToWorldY(int sy) const;
  // Whether a pixel lies in the window (0 <= x < winWidth, 0 <= y < winHeight).
  bool pixelInWindow(int sx, int sy) const {
    return sx >= 0 && sy >= 0 && sx < winWidth && sy < winHeight;
  }

  // ---- the view (the drawing window and the command line share it)
  // Fits the world rectangle into a window of width x height pixels, keeping border pixels free
  // on the limiting axis, and centres it; winWidth and winHeight become the given size.
  void setView(float xa, float ya, float xb, float yb, int border, int width, int height);
  // The view of the whole drawing: the extent of the visible elements and the origin (an empty
  // store shows (-20, -20)-(300, 200)) with a border of 40 pixels; the extent is kept in
  // xmin, ymin, xmax, ymax.
  void zoomAll(int width, int height);
  void zoomAll() { zoomAll(winWidth, winHeight); }
  // As zoomAll, but the extent of the tagged visible elements (zoomAll when none is tagged).
  void zoomTagged(int width, int height);
  void zoomTagged() { zoomTagged(winWidth, winHeight); }

  // ---- painting (a null or invalid dc draws nothing)
  // The full pass over the elements from..to-1 (to 0: all) with the display aids that
  // paintOptions selects, then the grid and the zero markers (see npaintall.cpp). With
  // measureOnly nothing is drawn; rapidLength and cutLength are summed instead.
  void paintAll(NDc* dc, int yUpValue, int from, int to, bool pauseEach, bool measureOnly);
  // Sets OPENCONT on the lines, arcs and circles of chains that do not close (within
  // BrkContTolerance) and clears it on those that do.
  void markOpenContours();
  // Paints one element with the current pen (points, lines, arcs and circles; texts through the
  // text layout).
  void paintElement(NDc* dc, const NElement& e);
  // The arc polyline of an ARC or CIRCLE shifted by (dx, dy) world units; a single pixel at the
  // centre when the radius is below one pixel.
  void paintArc(NDc* dc, const NElement& e, float dx, float dy);
  // The point cross: arms of 2 pixels (end pixels excluded), or of arm pixels when larger.
  void paintCross(NDc* dc, int sx, int sy, int arm);
  // Style 0 copy black, 1 copy light grey, 2 not-xor light red, 3 copy light red, 4 = 3 when
  // tagged else 0; the element is drawn shifted by (dx, dy) world units.
  void paintStyled(NDc* dc, const NElement& e, int style, float dx, float dy);
  // A drag record with its start ('1'), end ('2') or both ('b') shifted by (dx, dy).
  void paintMoved(NDc* dc, const NElement& e, float dx, float dy, char which, bool draft);
  // paintStyled of element index (-1: elLast); nothing outside 0..elCount-1.
  void paintIndex(NDc* dc, int index, int style);
  // The record, now owned by this store, in style 2 (the preview of an element being built).
  void paintRecordXor(NDc* dc, NElement& record);
  // Light red not-xor line between two pixels, two world points, or a record's start and end.
  void xorLine(NDc* dc, int sx1, int sy1, int sx2, int sy2);
  void xorLine(NDc* dc, float xa, float ya, float xb, float yb);
  void xorLine(NDc* dc, const NElement& record);
  // Not-xor preview of the drag buffer moved by (dx, dy): at most PreviewElements records, no
  // arcs, then the box; true when the box was drawn. Drawing it twice removes it.
  bool paintDrag(NDc* dc, float dx, float dy);
  // Markers: the grid with its step label, the origin's and the relative zero point's marks
  // (both not-xor), end-point squares, direction arrows, radius-correction circles.
  void drawGrid(NDc* dc);
  void drawZeroMarker(NDc* dc);
  void drawRelZeroMarker(NDc* dc);
  void drawEndpoint(NDc* dc, float x, float y);
  void drawArrow(NDc* dc, float x, float y, float angle);
  void drawCorrectionMark(NDc* dc, float x, float y, char which, float direction);
  // The grid step along one axis at a scale: base times 10 while it spans fewer than 6 pixels,
  // but at most base x 100000; the decimal value the float base stands for (0.01f is 0.01), so
  // that the multiples of the step are exact. The painter's grid and grid snapping share it.
  static double gridStep(float base, float zoom);
  // The slow drawing of the simulation: lines pixel by pixel, arcs segment by segment, each
  // followed by a short pause. dc is replaced by a fresh context of the store's window when a
  // pause handled a message; the result says whether that happened.
  bool paintSimulated(NDc*& dc, const NElement& e);
  // One pause of the simulation: paintDelay x DelayFactor nanoseconds (20 times as long when
  // not short; none when not positive), then one poll of the desktop. True when the poll
  // handled a message (paintDelay may then have changed).
  bool simulationPause(bool shortPause);

  // ---- fields
  int role = RoleNone;
  std::uint32_t paintOptions = 0;
  std::string fileName;  // the file last loaded into or saved from the store; empty when none
  NFileStat fileStat;    // modification time and size of fileName when remembered
  bool fileStatValid = false;
  float rapidLength = 0, cutLength = 0;
  std::uint8_t watchFile = 1;
  float zoom = 1.0f;
  int offsetX = 0, offsetY = 0;
  int dragCapacity = -1, dragCount = -1;
  NElement dragBox;
  int elCapacity = -1;
  int elCount = -1;
  int elLast = 0;
  std::uint8_t actualLayer = 0;
  std::uint8_t layerDirty = 1;
  float xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  float gridX = 0.01f, gridY = 0.01f;
  int winWidth = 0, winHeight = 0;
  NColor penColor = NColors::Black;
  float relZeroX = 0, relZeroY = 0;
  std::uint8_t undoP = 0, redoP = 0, nextP = 1;
  char undoReg[256] = {};
  std::uint8_t yUp = 0;
  std::uint8_t painting = 0;
  int paintDelay = 0;
  std::vector<NElement> elements;      // elCapacity constructed slots
  std::vector<NElement> dragElements;  // dragCapacity constructed slots
  std::array<NLayer, 256> layerTable;
  std::array<NFont, 2> fonts;

 private:
  // Resizes to newCap slots keeping the first keep elements; false on allocation failure.
  bool resizeArray(std::vector<NElement>& array, int newCap, int keep);
  // Line between two pixels plus its end pixel in penColor.
  void paintPixelLine(NDc* dc, int sx1, int sy1, int sx2, int sy2);
  void paintShifted(NDc* dc, const NElement& e, float dx, float dy);
  // After a pause that handled a message: the window's fresh context (when the port has one)
  // with the copy operation and the pen of penColor.
  void refreshDc(NDc*& dc);
  void simulateLine(NDc*& dc, const NElement& e, bool& handled);
  void simulateArc(NDc*& dc, const NElement& e, bool& handled);
  // Grows the array so that k more elements fit; false when that failed.
  bool roomFor(int k);

  NEnv& env_;
  NLayerList* layerList_ = nullptr;
  bool lastNewFailed_ = false;
  std::uint64_t revision_ = 0;
};

struct NGraphic::Saved {
  std::vector<NElement> elements, dragElements;
  int elCapacity = -1, elCount = -1, elLast = 0, dragCapacity = -1, dragCount = -1;
  bool lastNewFailed = false;
  NElement dragBox;
  std::array<NLayer, 256> layerTable;
  std::uint8_t actualLayer = 0, layerDirty = 1, undoP = 0, redoP = 0, nextP = 1, yUp = 0;
  std::uint8_t watchFile = 1;
  char undoReg[256] = {};
  float xmin = 0, ymin = 0, xmax = 0, ymax = 0, gridX = 0.01f, gridY = 0.01f;
  float relZeroX = 0, relZeroY = 0, rapidLength = 0, cutLength = 0, zoom = 1.0f;
  int offsetX = 0, offsetY = 0, winWidth = 0, winHeight = 0;
  std::string fileName;
  NFileStat fileStat;
  bool fileStatValid = false;
  std::string layerNameField;
};
