/*
 * Dispatches each event to the handler of the active edit tool through a table of entries, and
 * provides the steps those handlers share: entering and cancelling a tool, snapping and picking at
 * the mouse, the status line, moving the relative zero, and value dialogs. An operation closes an
 * undo step only when the store's revision changed. Previews are drawn on the window's device
 * context and remembered by dragShown_ and circleShown_ with their positions, so that painting
 * them again at the same place takes them away. Every preview step sets the raster operation back
 * to copy and flushes the window.
 */
#include "draw/nedit.h"

#include <cstdio>

#include "draw/ndrawwin.h"
#include "store/ngraphic.h"
#include "store/nmath.h"

namespace {
constexpr int ToolCursor = 24001;
constexpr int RightClickHelp = 31;
// Passed to the column when a transform tool is entered, so that the column shows the snap modes.
constexpr int SnapLevelOfColumn = 11;
}  // namespace

NEdit::NEdit(NDrawWin& win) : NActionBase(win, 200, 220) {}

// id, handler, first help line, tool name line, takes points, transform
const NEdit::ToolEntry* NEdit::entry(int id) {
  // Searched linearly by entry(). Rotate and Scale share one handler, as do Trim and TrimCorner;
  // the handler tells them apart by toolId. The snaps column decides whether showHelp adds the
  // snap mode's line, and the transform column decides whether enter() changes the column.
  static constexpr ToolEntry kEntries[] = {
      {Delete, &NEdit::deleteTagged, -1, -1, false, false},
      {Move, &NEdit::move, 109, 120, true, true},
      {Rotate, &NEdit::rotateOrScale, 109, 121, true, true},
      {Scale, &NEdit::rotateOrScale, 109, 122, true, true},
      {Mirror, &NEdit::mirror, 143, 123, true, true},
      {MoveRotate, &NEdit::moveRotate, 131, 133, true, true},
      {RotateTwice, &NEdit::rotateTwice, 134, 135, true, true},
      {Trim, &NEdit::trim, 149, 145, false, false},
      {TrimCorner, &NEdit::trim, 151, 153, false, false},
      {Fillet, &NEdit::fillet, 151, 146, true, false},
      {Chamfer, &NEdit::chamfer, 151, 147, true, false},
      {Stretch, &NEdit::stretch, 155, 148, true, false},
      {ConvertTexts, &NEdit::convertTexts, -1, -1, false, false},
      {Split, &NEdit::split, 191, 190, true, false},
      {EditText, &NEdit::editText, 252, 251, false, false},
      {ChangeLayer, &NEdit::changeLayer, -1, -1, false, false},
      {MoveOrigin, &NEdit::moveOrigin, 345, 344, true, false},
  };
  for (const ToolEntry& e : kEntries)
    if (e.id == id) return &e;
  // An unknown id gives null, and Action then answers None.
  return nullptr;
}

char NEdit::Action(int event) {
  // toolId 0 means no edit tool is active; cancel() and the one-shot tools set it.
  if (toolId == 0) return NAns::None;
  const ToolEntry* e = entry(toolId);
  if (!e) return NAns::None;
  // While a value dialog is open the previews do not follow the mouse.
  if (dialogOpen && event == NEv::MouseMove) return NAns::Handled;
  // Calls the handler through its member-function pointer on this object.
  return (this->*(e->handler))(event);
}

// Only the flags are cleared and nothing is painted, so a later eraseDrag or eraseCircle does not
// draw over an image that no longer holds the preview.
void NEdit::forgetPreviews() {
  NActionBase::forgetPreviews();
  dragShown_ = false;
  circleShown_ = false;
}

// ---- shared steps

void NEdit::enter() {
  // State 1 is the first step of every tool. The previous rubber coordinates are set to
  // NothingDrawn so that no old rubber is treated as shown.
  state = 1;
  win_.setToolCursor(ToolCursor);
  prevStartX = prevStartY = prevEndX = prevEndY = NothingDrawn;
  dragShown_ = circleShown_ = false;
  first_ = second_ = -1;
  snapper->Reset();
  // Not null here, because Action only dispatches ids that are found in the table.
  const ToolEntry* e = entry(toolId);
  showHelp(e->help1);
  NToolHost& host = win_.host();
  host.showTopBarMode(0);
  host.enableTopBar(false);
  if (e->transform) host.columnShowLevel(SnapLevelOfColumn);
}

void NEdit::showHelp(int help1) {
  const ToolEntry* e = entry(toolId);
  // The second line is always the right-click hint; the third is the entry's tool-name line, or -1
  // when there is no entry.
  win_.host().setHelp(help1, RightClickHelp, e ? e->help3 : -1);
  if (e && e->snaps) snapper->ShowModeHelp();
}

char NEdit::cancel(char answer) {
  // Action runs while toolId is still set, so the tool's own handler erases its previews. After
  // toolId becomes 0 below, Action answers None.
  Action(NEv::Erase);
  eraseDrag();
  eraseRubber();
  eraseCircle();
  highlightNone();
  win_.setToolCursor(-1);
  // Drops any constraint that a base point set, so that later snaps are free again.
  snapper->constraint = 0;
  snapper->CancelSnap(&win_.dc());
  flush();
  NToolHost& host = win_.host();
  host.clearStatus();
  toolId = 0;
  state = 0;
  first_ = second_ = -1;
  host.enableTopBar(true);
  host.showTopBarMode(0);
  host.columnEnableButtons();
  host.columnResetPressed();
  // The answer is passed through so that handlers can write return cancel(NAns::Back).
  return answer;
}

bool NEdit::snap(bool click, int onlyElement) {
  // A negative onlyElement snaps to all elements. Split passes first_ here, so its points come
  // only from the element it picked.
  const bool produced = snapper->Snap(&win_.dc(), win_.mouseX, win_.mouseY, click,
                                      onlyElement < 0 ? NSnap::AllElements : onlyElement);
  flush();
  // A snap that lands at NMath::Far counts as no point, even when Snap reported one.
  return produced && snapper->snapX != NMath::Far && snapper->snapY != NMath::Far;
}

float NEdit::sx() const { return snapper->snapX; }
float NEdit::sy() const { return snapper->snapY; }

void NEdit::status(float x, float y, bool from, float fx, float fy) {
  const NGraphic& g = win_.store();
  // Relative coordinates subtract the relative zero. For example, with the zero at (10,5), the
  // point (12,8) shows as X:2.000 Y:3.000.
  shownX = win_.absoluteInput ? x : x - g.relZeroX;
  shownY = win_.absoluteInput ? y : y - g.relZeroY;
  char buf[160];
  // With from set, a second line after CR LF gives the direction and the distance from (fx, fy) to
  // the point.
  if (from)
    std::snprintf(buf, sizeof buf, "X:%.3f Y:%.3f\r\nA:%.3f D:%.3f", static_cast<double>(shownX),
                  static_cast<double>(shownY), static_cast<double>(NMath::direction(fx, fy, x, y)),
                  static_cast<double>(NMath::distance(fx, fy, x, y)));
  else
    std::snprintf(buf, sizeof buf, "X:%.3f Y:%.3f", static_cast<double>(shownX),
                  static_cast<double>(shownY));
  win_.host().setMainText(buf);
}

void NEdit::moveZero(float x, float y) {
  NGraphic& g = win_.store();
  // A point at NMath::Far leaves the zero and its marker as they are.
  if (x == NMath::Far || y == NMath::Far) return;
  // The marker is drawn once at the old place before the coordinates change, and once at the new
  // place after.
  g.drawRelZeroMarker(&win_.dc());
  g.relZeroX = x;
  g.relZeroY = y;
  g.drawRelZeroMarker(&win_.dc());
  flush();
}

void NEdit::mouseWorld(float& x, float& y) const {
  const NGraphic& g = win_.store();
  x = g.screenToWorldX(win_.mouseX);
  y = g.screenToWorldY(win_.mouseY);
  // This overwrites x and y only while the mouse is still on the pixel a script put it on;
  // otherwise the values computed from the pixel stay.
  win_.exactMouse(x, y);
}

bool NEdit::closeStep(unsigned long long revisionBefore, int message) {
  NGraphic& g = win_.store();
  // An unchanged revision means the operation did nothing, so no empty undo step is recorded.
  if (g.revision() == revisionBefore) {
    refuse(message);
    return false;
  }
  g.newUndoStep();
  return true;
}

void NEdit::refuse(int message) { win_.host().setHelp1(message); }

void NEdit::flush() { win_.flush(); }

bool NEdit::ask(int title, int picture, const char* help, const std::vector<int>& labels,
                std::vector<std::string>& texts) {
  NDrawWin& cad = win_.cad();
  dialogOpen = true;
  // The lock is set on the CAD window even when this is the CAM window, because the CAM window
  // forwards its mouse input there. Both flags are cleared whatever the dialog returns.
  cad.inputLocked = true;
  const bool ok = win_.host().askValues(title, picture, help, labels, texts);
  cad.inputLocked = false;
  dialogOpen = false;
  return ok;
}

// ---- previews

void NEdit::dragPreview(float x, float y) {
  // The previous copy is removed first, so only one copy is ever on screen. The position is kept
  // so that eraseDrag paints at exactly the same place.
  eraseDrag();
  win_.store().paintDrag(&win_.dc(), x, y);
  win_.dc().setRop(NRop::Copy);
  dragShown_ = true;
  dragX_ = x;
  dragY_ = y;
  flush();
}

void NEdit::eraseDrag() {
  if (!dragShown_) return;
  // Painting the drag buffer a second time at the stored position removes it.
  win_.store().paintDrag(&win_.dc(), dragX_, dragY_);
  win_.dc().setRop(NRop::Copy);
  dragShown_ = false;
  flush();
}

void NEdit::circlePreview(float cx, float cy, float r) {
  eraseCircle();
  NGraphic& g = win_.store();
  // circle_ is kept so that eraseCircle repaints the identical full circle, from 0 to 360 degrees,
  // to remove it.
  circle_ = NElement(&g);
  circle_.setCircle(cx, cy, r, 0.0f, 360.0f, false, 0);
  g.paintRecordXor(&win_.dc(), circle_);
  win_.dc().setRop(NRop::Copy);
  circleShown_ = true;
  flush();
}

void NEdit::eraseCircle() {
  if (!circleShown_) return;
  win_.store().paintRecordXor(&win_.dc(), circle_);
  win_.dc().setRop(NRop::Copy);
  circleShown_ = false;
  flush();
}

void NEdit::highlightNone() {
  snapper->EraseHighlight(&win_.dc());
  flush();
}

int NEdit::pick(int kindMask, int skip) {
  const bool found = snapper->PickElement(&win_.dc(), win_.mouseX, win_.mouseY, true, kindMask,
                                          skip < 0 ? NSnap::NoSkip : skip);
  flush();
  // The result is the picked element's index, or -1 when nothing is under the mouse.
  return found ? snapper->pickedIndex : -1;
}
