/*
 * Holds one drawing in memory: a growable array of NElement records, a separate drag buffer of
 * copies that follow the mouse, the layer table, the undo step counters and the view transform
 * between millimetres and pixels. Elements are added in two calls: newElement claims the next slot
 * and records whether that failed, then an add call fills lastElement() and does nothing after a
 * failure. Each added element is stamped with the current step in unumC, and deleting only stamps
 * unumD and sets UNDO, so records stay in the array. takeDrawing and restoreDrawing park the whole
 * state and bring it back.
 */
#include "store/ngraphic.h"

#include <sys/mman.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>

#include "settings/nenv.h"

// The drawing is reset before the two fonts are loaded from the program folder with this graphic
// as their owner.
NGraphic::NGraphic(NEnv& env, int roleValue) : env_(env) {
  role = roleValue;
  layerList_ = env_.port.layerList();
  init();
  const std::string& home = env_.programFolder();
  fonts[0].Load(home + "fonts/oFONT0.DAT", this);
  fonts[1].Load(home + "fonts/oFONT1.DAT", this);
  fileName.clear();
}

NGraphic::~NGraphic() = default;

// Counts and capacities of -1 mean no array has been made, unlike allocElements(0), which leaves
// them at 0. undoReg is filled with the character '0', not zero bytes, and nextP starts one above
// undoP and redoP.
void NGraphic::init() {
  touch();
  zoom = 1.0f;
  offsetX = offsetY = 0;
  dragElements.clear();
  dragElements.shrink_to_fit();
  dragCapacity = dragCount = -1;
  dragBox = NElement(this);
  elements.clear();
  elements.shrink_to_fit();
  elCapacity = elCount = -1;
  elLast = 0;
  lastNewFailed_ = false;
  actualLayer = 0;
  layerDirty = 1;
  xmin = ymin = xmax = ymax = 0.0f;
  gridX = gridY = 0.01f;
  winWidth = winHeight = 0;
  relZeroX = relZeroY = 0.0f;
  undoP = redoP = 0;
  nextP = 1;
  std::memset(undoReg, '0', sizeof undoReg);
  yUp = 0;
  painting = 0;
  paintDelay = 0;
  resetLayers();
  fileName.clear();
  fileStatValid = false;
  watchFile = 1;
}

// The vectors are moved out and then assigned empty, as a moved-from vector is only valid, not
// known to be empty; init() clears the rest, file name and layers included, before the view is put
// back.
NGraphic::Saved NGraphic::takeDrawing() {
  Saved s;
  s.elements = std::move(elements);
  s.dragElements = std::move(dragElements);
  s.elCapacity = elCapacity, s.elCount = elCount, s.elLast = elLast;
  s.dragCapacity = dragCapacity, s.dragCount = dragCount;
  s.lastNewFailed = lastNewFailed_;
  s.dragBox = dragBox;
  s.layerTable = layerTable;
  s.actualLayer = actualLayer, s.layerDirty = layerDirty;
  s.undoP = undoP, s.redoP = redoP, s.nextP = nextP, s.yUp = yUp, s.watchFile = watchFile;
  std::memcpy(s.undoReg, undoReg, sizeof undoReg);
  s.xmin = xmin, s.ymin = ymin, s.xmax = xmax, s.ymax = ymax, s.gridX = gridX, s.gridY = gridY;
  s.relZeroX = relZeroX, s.relZeroY = relZeroY;
  s.rapidLength = rapidLength, s.cutLength = cutLength, s.zoom = zoom;
  s.offsetX = offsetX, s.offsetY = offsetY, s.winWidth = winWidth, s.winHeight = winHeight;
  s.fileName = fileName, s.fileStat = fileStat, s.fileStatValid = fileStatValid;
  if (layerList_) s.layerNameField = layerList_->nameField();
  elements = {};
  dragElements = {};
  init();
  // The view stays where it was until the new drawing is zoomed.
  zoom = s.zoom, offsetX = s.offsetX, offsetY = s.offsetY;
  winWidth = s.winWidth, winHeight = s.winHeight;
  return s;
}

// The layer list is rebuilt from the restored table before its name field is set; painting is
// cleared because the saved state does not hold it.
void NGraphic::restoreDrawing(Saved&& s) {
  elements = std::move(s.elements);
  dragElements = std::move(s.dragElements);
  elCapacity = s.elCapacity, elCount = s.elCount, elLast = s.elLast;
  dragCapacity = s.dragCapacity, dragCount = s.dragCount;
  lastNewFailed_ = s.lastNewFailed;
  dragBox = s.dragBox;
  layerTable = s.layerTable;
  actualLayer = s.actualLayer, layerDirty = s.layerDirty;
  undoP = s.undoP, redoP = s.redoP, nextP = s.nextP, yUp = s.yUp, watchFile = s.watchFile;
  std::memcpy(undoReg, s.undoReg, sizeof undoReg);
  xmin = s.xmin, ymin = s.ymin, xmax = s.xmax, ymax = s.ymax, gridX = s.gridX, gridY = s.gridY;
  relZeroX = s.relZeroX, relZeroY = s.relZeroY;
  rapidLength = s.rapidLength, cutLength = s.cutLength, zoom = s.zoom;
  offsetX = s.offsetX, offsetY = s.offsetY, winWidth = s.winWidth, winHeight = s.winHeight;
  fileName = std::move(s.fileName), fileStat = s.fileStat, fileStatValid = s.fileStatValid;
  painting = 0;
  touch();
  updateLayerList();
  if (layerList_) layerList_->setNameField(s.layerNameField);
}

// ---- element array

namespace {

// A large array on huge pages where it can be had: the slots are touched once when they are
// constructed, and one page fault per 2 MB instead of per 4 kB makes loading a big drawing
// markedly faster. Only the 2 MB-aligned part of the block is advised.
void adviseHugePages(void* data, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
  // Only whole 2 MB pages inside the block are advised: a 5 MB block at 3 MB gives from = 4 MB and
  // to = 8 MB, while a 2 MB block at 3 MB gives from = to and no call.
  constexpr std::uintptr_t Huge = std::uintptr_t{2} << 20;
  std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(data);
  std::uintptr_t from = (begin + Huge - 1) & ~(Huge - 1);
  std::uintptr_t to = (begin + bytes) & ~(Huge - 1);
  if (to >= from + Huge) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#endif
}

}  // namespace

// Builds the new array aside and swaps it in only when every step worked, so a failure leaves the
// caller's array in place; a negative newCap becomes a huge size and ends in length_error, caught
// like bad_alloc. Reserving first puts the advice before the slots are first touched.
bool NGraphic::resizeArray(std::vector<NElement>& array, int newCap, int keep) {
  try {
    std::vector<NElement> grown;
    grown.reserve(static_cast<std::size_t>(newCap));
    adviseHugePages(grown.data(), static_cast<std::size_t>(newCap) * sizeof(NElement));
    for (int i = 0; i < keep; ++i) grown.push_back(std::move(array[static_cast<std::size_t>(i)]));
    while (static_cast<int>(grown.size()) < newCap) grown.emplace_back(this);
    // Every slot, moved or new, names this graphic as its owner.
    for (auto& e : grown) e.graphic = this;
    array.swap(grown);
    return true;
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  env_.memoryError();
  return false;
}

// Replaces any earlier array by n blank slots; on failure the old array and counts stay.
bool NGraphic::allocElements(int n) {
  if (n < 0) n = 0;
  std::vector<NElement> fresh;
  if (!resizeArray(fresh, n, 0)) return false;
  elements.swap(fresh);
  touch();
  elCapacity = n;
  elCount = 0;
  elLast = 0;
  lastNewFailed_ = false;
  return true;
}

// Grows to exactly elCount + extra, not by doubling; the sum is formed in long long and refused
// above INT_MAX / 2. Returns the capacity, unchanged when growing failed.
int NGraphic::reserve(int extra) {
  if (extra < 0) extra = 0;
  if (!hasArray()) {
    if (allocElements(extra)) elCapacity = extra;
    return elCapacity;
  }
  if (static_cast<long long>(elCount) + extra <= elCapacity) return elCapacity;
  if (static_cast<long long>(elCount) + extra > INT_MAX / 2) {
    env_.memoryError();
    return elCapacity;
  }
  int newCap = elCount + extra;
  if (resizeArray(elements, newCap, elCount)) {
    elCapacity = newCap;
    touch();
  }
  return elCapacity;
}

// From no array at all, elCount -1 and capacity -1 lead to an array of GrowStep slots and index 0.
// lastNewFailed_ records the outcome for the add calls that follow.
int NGraphic::newElement() {
  if (elCount >= elCapacity) reserve(GrowStep);
  if (elCount >= elCapacity) {
    lastNewFailed_ = true;
    return -1;
  }
  lastNewFailed_ = false;
  ++elCount;
  elLast = elCount - 1;
  touch();
  return elLast;
}

// assign() leaves the owner and undo numbers of e behind; the actual layer replaces e's layer
// unless it is NoLayer, and a layer that is not shown hides the copy.
void NGraphic::addElement(const NElement& e, bool createDefault) {
  if (lastNewFailed_ || !hasArray()) return;
  int layer = actualLayerNumber(createDefault);
  NElement& slot = lastElement();
  slot.assign(e);
  if (layer != NoLayer) slot.Layernumber = static_cast<std::uint8_t>(layer);
  if (!layerShown(slot.Layernumber)) slot.flags &= ~VISIBLE;
  slot.unumC = nextP;
  touch();
}

// Like the other add calls, fills the slot of the last newElement and does nothing when that claim
// failed.
void NGraphic::addPoint(float x, float y) {
  if (lastNewFailed_ || !hasArray()) return;
  int layer = actualLayerNumber(true);
  lastElement().setPoint(x, y, layer);
  lastElement().unumC = nextP;
  touch();
}

void NGraphic::addLine(float xa, float ya, float xb, float yb) {
  if (lastNewFailed_ || !hasArray()) return;
  int layer = actualLayerNumber(true);
  lastElement().setLine(xa, ya, xb, yb, layer);
  lastElement().unumC = nextP;
  touch();
}

void NGraphic::addCircle(float cxv, float cyv, float r, float a1v, float a2v, bool reversed) {
  if (lastNewFailed_ || !hasArray()) return;
  int layer = actualLayerNumber(true);
  lastElement().setCircle(cxv, cyv, r, a1v, a2v, reversed, layer);
  lastElement().unumC = nextP;
  touch();
}

void NGraphic::addText(float x, float y, int font, const char* string, int size,
                       std::uint32_t style, float height, float angle, float radius,
                       float charSpacing, float blankWidth, float lineSpacing) {
  if (lastNewFailed_ || !hasArray()) return;
  int layer = actualLayerNumber(true);
  lastElement().setText(x, y, font, string, size, style, height, angle, radius, charSpacing,
                        blankWidth, lineSpacing, layer);
  lastElement().unumC = nextP;
  touch();
}

int NGraphic::countVisible() const {
  int n = 0;
  for (int i = 0; i < elCount; ++i)
    if (el(i).flags & VISIBLE) ++n;
  return n;
}

// Numbers outside 0..255 are skipped; the table covers every value of the 8-bit Layernumber.
std::array<bool, 256> NGraphic::hiddenLayers() const {
  std::array<bool, 256> hidden{};
  for (const NLayer& l : layerTable)
    if (l.inUse() && !l.shown() && l.number >= 0 && l.number < 256)
      hidden[static_cast<std::size_t>(l.number)] = true;
  return hidden;
}

int NGraphic::countInDrawing() const {
  const auto hidden = hiddenLayers();
  int n = 0;
  for (int i = 0; i < elCount; ++i)
    if (inDrawing(el(i), hidden)) ++n;
  return n;
}

int NGraphic::countTagged() const {
  int n = 0;
  for (int i = 0; i < elCount; ++i)
    if ((el(i).flags & (VISIBLE | TAGGED)) == (VISIBLE | TAGGED)) ++n;
  return n;
}

int NGraphic::countOnLayer(int number) const {
  int n = 0;
  for (int i = 0; i < elCount; ++i)
    if (!(el(i).flags & UNDO) && el(i).Layernumber == number) ++n;
  return n;
}

// Returns 0 both when element 0 is the first visible one and when none is visible.
int NGraphic::firstVisible() const {
  for (int i = 0; i < elCount; ++i)
    if (el(i).flags & VISIBLE) return i;
  return 0;
}

bool NGraphic::sameAs(int index, const NElement& e) const {
  if (index < 0 || index >= elCount) return false;
  return el(index).equals(&e);
}

// The owner pointer and the undo numbers stay; the text buffer changes hands together with its
// len.
void NGraphic::swapElements(int i, int j) {
  if (i == j || i < 0 || j < 0 || i >= elCount || j >= elCount) return;
  // The undo step numbers stay with their slots; everything else changes places.
  NElement& a = el(i);
  NElement& b = el(j);
  std::swap(a.flags, b.flags);
  std::swap(a.Layernumber, b.Layernumber);
  std::swap(a.Contour, b.Contour);
  std::swap(a.x1, b.x1), std::swap(a.y1, b.y1), std::swap(a.x2, b.x2), std::swap(a.y2, b.y2);
  std::swap(a.cx, b.cx), std::swap(a.cy, b.cy), std::swap(a.cr, b.cr);
  std::swap(a.a1, b.a1), std::swap(a.a2, b.a2);
  std::swap(a.text, b.text);
  std::swap(a.len, b.len);
  touch();
}

// A null name checks the current file again; it must open for reading and give a status before
// name and status are taken, otherwise nothing changes.
bool NGraphic::rememberFile(const char* name) {
  std::string path = name ? std::string(name) : fileName;
  if (path.empty()) return false;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::fclose(f);
  NFileStat st;
  if (!env_.port.fileStatus(path, st)) return false;
  fileName = path;
  fileStat = st;
  fileStatValid = true;
  return true;
}

// No name or no status counts as unchanged; otherwise a remembered status with the same nanosecond
// modification time is needed, so a file never remembered reports a change.
bool NGraphic::fileUnchanged() const {
  if (fileName.empty()) return true;
  NFileStat st;
  if (!env_.port.fileStatus(fileName, st)) return true;
  return fileStatValid && st.mtimeNs == fileStat.mtimeNs;
}

// ---- drag buffer

bool NGraphic::allocDrag(int n) {
  if (n < 0) n = 0;
  std::vector<NElement> fresh;
  if (!resizeArray(fresh, n, 0)) return false;
  dragElements.swap(fresh);
  dragCapacity = n;
  dragCount = 0;
  return true;
}

// Copies the visible tagged elements, shifted so the grab point (x0, y0) becomes the origin, and
// gathers their box from the ±32000 bounds: a line (10, 10)-(20, 15) grabbed at (10, 10) is copied
// as (0, 0)-(10, 5).
void NGraphic::dragTagged(float x0, float y0) {
  if (!hasArray()) return;
  int n = countTagged();
  if (!allocDrag(n)) return;
  float bx1 = 32000.0f, by1 = 32000.0f, bx2 = -32000.0f, by2 = -32000.0f;
  int copied = 0;
  for (int i = 0; i < elCount && copied < dragCapacity; ++i) {
    const NElement& src = el(i);
    if ((src.flags & (VISIBLE | TAGGED)) != (VISIBLE | TAGGED)) continue;
    NElement& d = dragEl(copied++);
    d.assign(src);
    d.move(-x0, -y0);
    float xa, ya, xb, yb;
    d.extent(xa, ya, xb, yb);
    bx1 = std::min(bx1, xa), by1 = std::min(by1, ya);
    bx2 = std::max(bx2, xb), by2 = std::max(by2, yb);
  }
  dragCount = copied;
  if (copied > 0)
    setDragBox(bx1, by1, bx2, by2);
  else
    dragBox.flags &= ~VISIBLE;
}

// The copy keeps world coordinates; a hidden element leaves the buffer empty with count 0 and
// hides the box.
void NGraphic::dragOne(const NElement& e) {
  if (!allocDrag(1)) return;
  if (!(e.flags & VISIBLE)) {
    dragBox.flags &= ~VISIBLE;
    return;
  }
  NElement& d = dragEl(0);
  d.assign(e);
  d.flags |= TAGGED;
  float xa, ya, xb, yb;
  d.extent(xa, ya, xb, yb);
  setDragBox(xa, ya, xb, yb);
  dragCount = 1;
}

// Each end of a line or point inside the window sets TAGGED1 or TAGGED2, while an arc, circle or
// text needs its whole extent inside and counts twice; bits counts ends, at least one per marked
// element, so the buffer suffices.
void NGraphic::dragStretch(float x0, float y0, float wx1, float wy1, float wx2, float wy2) {
  if (!hasArray()) return;
  if (wx1 > wx2) std::swap(wx1, wx2);
  if (wy1 > wy2) std::swap(wy1, wy2);
  auto inside = [&](float x, float y) { return x >= wx1 && x <= wx2 && y >= wy1 && y <= wy2; };
  int bits = 0;
  for (int i = 0; i < elCount; ++i) {
    NElement& e = el(i);
    // Marks left over from a stretch that was given up must not join this one.
    e.flags &= ~(TAGGED1 | TAGGED2);
    if (!(e.flags & VISIBLE)) continue;
    int t = e.typeCode();
    if (t == static_cast<int>(LINE) || t == static_cast<int>(POINT)) {
      if (inside(e.x1, e.y1)) e.flags |= TAGGED1, ++bits;
      if (inside(e.x2, e.y2)) e.flags |= TAGGED2, ++bits;
    } else if (t == static_cast<int>(ARC) || t == static_cast<int>(CIRCLE) ||
               t == static_cast<int>(TEXT)) {
      float xa, ya, xb, yb;
      e.extent(xa, ya, xb, yb);
      if (inside(xa, ya) && inside(xb, yb)) e.flags |= TAGGED1 | TAGGED2, bits += 2;
    }
  }
  if (!allocDrag(bits)) return;
  int copied = 0;
  for (int i = 0; i < elCount && copied < dragCapacity; ++i) {
    const NElement& src = el(i);
    if (!(src.flags & VISIBLE) || !(src.flags & (TAGGED1 | TAGGED2))) continue;
    NElement& d = dragEl(copied++);
    d.assign(src);
    int t = d.typeCode();
    if (t == static_cast<int>(TEXT)) {
      // A text has no end point: x2 and y2 hold its spacing and height.
      d.move(-x0, -y0);
      continue;
    }
    // Only selected ends become offsets: a line (0, 0)-(10, 0) with only (10, 0) inside, grabbed
    // there, is copied as (0, 0)-(0, 0), its first end still absolute.
    if (d.flags & TAGGED1) d.x1 -= x0, d.y1 -= y0;
    if (d.flags & TAGGED2) d.x2 -= x0, d.y2 -= y0;
    if (t == static_cast<int>(ARC) || t == static_cast<int>(CIRCLE)) d.cx -= x0, d.cy -= y0;
  }
  dragCount = copied;
}

// Capacity 0 with count -1 marks the buffer as gone.
void NGraphic::clearDrag() {
  dragElements.clear();
  dragElements.shrink_to_fit();
  dragCapacity = 0;
  dragCount = -1;
  dragBox.flags &= ~VISIBLE;
}

void NGraphic::setDragBox(float xa, float ya, float xb, float yb) {
  dragBox.setLine(std::min(xa, xb), std::min(ya, yb), std::max(xa, xb), std::max(ya, yb), 0);
}

// ---- pens and the view transform

namespace {
// The negated test also sends NaN to the low bound.
int toPixel(double v) {
  // Far-off coordinates are pinned well outside any window instead of overflowing.
  if (!(v > -1.0e9)) return -1000000000;
  if (v > 1.0e9) return 1000000000;
  return static_cast<int>(v);
}
}  // namespace

// With zoom 2 and offsetX 100, x = 5 gives 110.
int NGraphic::worldToScreenX(float x) const {
  return toPixel(static_cast<double>(x) * zoom + offsetX);
}

// Unless yUp is set, y is negated: with zoom 2 and offsetY 300, y = 5 gives 290.
int NGraphic::worldToScreenY(float y) const {
  double v = yUp ? static_cast<double>(y) * zoom : -static_cast<double>(y) * zoom;
  return toPixel(v + offsetY);
}

// Inverse of worldToScreenX, giving 0 for a zoom of 0: 110 with zoom 2 and offsetX 100 gives 5.
float NGraphic::screenToWorldX(int sx) const {
  return zoom != 0.0f ? static_cast<float>((sx - offsetX) / static_cast<double>(zoom)) : 0.0f;
}

float NGraphic::screenToWorldY(int sy) const {
  if (zoom == 0.0f) return 0.0f;
  double v = (sy - offsetY) / static_cast<double>(zoom);
  return static_cast<float>(yUp ? v : -v);
}

// The record keeps its slot and data, carries the removing step in unumD and is skipped by
// countOnLayer.
void NGraphic::deleteElement(NElement& e) {
  e.unumD = nextP;
  e.flags &= ~(VISIBLE | TAGGED);
  e.flags |= UNDO;
  touch();
}
