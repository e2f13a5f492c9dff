/*
 * Holds the shared machinery of the drawing tools. A static table maps each tool id to its
 * handler, its help lines and whether it takes points. Action dispatches through that table and
 * hands unlisted ids to the family's own handler. Previews use two records: preview_ is what the
 * tool wants shown and shown_ is what is on screen. Because drawing is not-xor, erasing means
 * drawing shown_ once more. Highlights are recorded both in highlighted_ and in the snapper's
 * highlight fields, so either side's record is enough to take one off. Finished elements go
 * through add and closeStep, so each becomes one undo step.
 */
#include "draw/ndraw.h"

#include <cstdio>

#include "draw/ndrawwin.h"
#include "store/ngraphic.h"
#include "store/nmath.h"

namespace {
constexpr int ToolCursor = 24001;
constexpr int RightClickHelp = 31;
}  // namespace

NDraw::NDraw(NDrawWin& win) : NPendingFamily(win, 10, 100) {}

// id, handler, first help line, tool name line, takes points
const NDraw::ToolEntry* NDraw::entry(int id) {
  // Searched linearly. Parallel and ParallelArcs share one handler, and Circle and CircleFixed
  // share their help lines.
  static constexpr ToolEntry kEntries[] = {
      {Point, &NDraw::point, 67, 68, true},
      {Polyline, &NDraw::polyline, 30, 39, true},
      {Rectangle, &NDraw::rectangle, 41, 42, true},
      {Parallel, &NDraw::parallel, 47, 46, false},
      {ParallelArcs, &NDraw::parallel, 47, 46, false},
      {Bisector, &NDraw::bisector, 53, 54, false},
      {TangentPoint, &NDraw::tangentPoint, 60, 58, true},
      {TangentCircles, &NDraw::tangentCircles, 64, 59, false},
      {Arc, &NDraw::arc, 70, 71, true},
      {Arc3, &NDraw::arc3, 75, 78, true},
      {Circle, &NDraw::circle, 70, 81, true},
      {CircleFixed, &NDraw::circleFixed, 70, 81, true},
      {Text, &NDraw::text, 175, 176, true},
  };
  for (const ToolEntry& e : kEntries)
    if (e.id == id) return &e;
  return nullptr;
}

char NDraw::Action(int event) {
  // toolId 0 means no tool is active, which is how cancel leaves it.
  if (toolId == 0) return NAns::None;
  const ToolEntry* e = entry(toolId);
  if (!e) return NPendingFamily::Action(event);
  // Calls the table's member-function pointer on this object.
  return (this->*(e->handler))(event);
}

// Only the flags are dropped and nothing is drawn, so an old preview is not taken off the screen
// here.
void NDraw::forgetPreviews() {
  NActionBase::forgetPreviews();
  previewOn_ = false;
  textDrawn_ = false;
  highlighted_ = -1;
}

// ---- shared steps

void NDraw::enter() {
  state = 1;
  win_.setToolCursor(ToolCursor);
  prevStartX = prevStartY = prevEndX = prevEndY = NothingDrawn;
  snapper->Reset();
  preview_.clear();
  shown_.clear();
  previewOn_ = false;
  highlighted_ = -1;
  first_ = second_ = -1;
  const ToolEntry* e = entry(toolId);
  // The entry is dereferenced unchecked, so enter must only be called for ids listed in the table.
  showHelp(e->help1);
  // The top bar of a tool that was left without its right click goes back to normal; the
  // tools with a field or direction boxes show theirs after this.
  win_.host().showTopBarMode(0);
  win_.host().enableTopBar(false);
}

void NDraw::showHelp(int help1) {
  const ToolEntry* e = entry(toolId);
  // Without a table entry the third help line is -1.
  win_.host().setHelp(help1, RightClickHelp, e ? e->help3 : -1);
  if (e && e->snaps) snapper->ShowModeHelp();
}

char NDraw::cancel(char answer) {
  // The tool's own handler runs first so it can take off its drawings and settle its state before
  // the shared cleanup.
  Action(NEv::Erase);
  erasePreview();
  eraseRubber();
  unhighlight();
  prevEndX = prevEndY = NothingDrawn;
  win_.setToolCursor(-1);
  snapper->CancelSnap(&win_.dc());
  flush();
  NToolHost& host = win_.host();
  host.clearStatus();
  // With toolId 0, later events get NAns::None from Action.
  toolId = 0;
  state = 0;
  host.enableTopBar(true);
  host.showTopBarMode(0);
  host.columnResetPressed();
  // Only a Return answer re-enables the column buttons; Back does not.
  if (answer == NAns::Return) host.columnEnableButtons();
  return answer;
}

bool NDraw::snap(bool click) {
  const bool produced = snapper->Snap(&win_.dc(), win_.mouseX, win_.mouseY, click);
  flush();
  // A coordinate equal to NMath::Far means the core produced no point, even if it reports one.
  return produced && snapper->snapX != NMath::Far && snapper->snapY != NMath::Far;
}

float NDraw::sx() const { return snapper->snapX; }
float NDraw::sy() const { return snapper->snapY; }

void NDraw::status(float x, float y, const char* second) {
  const NGraphic& g = win_.store();
  // For example, with the zero point at (10, 5) and the point at (12, 8), the line shows X:2.000
  // Y:3.000.
  shownX = win_.absoluteInput ? x : x - g.relZeroX;
  shownY = win_.absoluteInput ? y : y - g.relZeroY;
  char buf[160];
  std::snprintf(buf, sizeof buf, "X:%.3f Y:%.3f", static_cast<double>(shownX),
                static_cast<double>(shownY));
  std::string text = buf;
  if (second) text += std::string("\r\n") + second;
  win_.host().setMainText(text);
}

void NDraw::statusRadius(float x, float y, float r) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "R:%.3f", static_cast<double>(r));
  status(x, y, buf);
}

void NDraw::moveZero(float x, float y) {
  NGraphic& g = win_.store();
  if (x == NMath::Far || y == NMath::Far) return;  // no point: the zero point stays
  // The marker is not-xor: drawn once more where it stands, it goes.
  g.drawRelZeroMarker(&win_.dc());
  g.relZeroX = x;
  g.relZeroY = y;
  g.drawRelZeroMarker(&win_.dc());
  flush();
}

bool NDraw::add(const NElement& e) {
  NGraphic& g = win_.store();
  // When no new element can be made, nothing is added or painted.
  if (g.newElement() < 0) return false;
  g.addElement(e, true);
  NDc* dc = &win_.dc();
  snapper->EraseMarker(dc);
  // The zero marker is taken off before the paint and put back after it.
  g.drawRelZeroMarker(dc);
  g.paintIndex(dc, -1, 0);
  g.drawRelZeroMarker(dc);
  dc->setRop(NRop::Copy);
  flush();
  return true;
}

void NDraw::closeStep() { win_.store().newUndoStep(); }

void NDraw::refuse(int message) { win_.host().setHelp1(message); }

void NDraw::finish(const NElement& e, int nextHelp) {
  erasePreview();
  unhighlight();
  // No undo step is closed when the add failed.
  if (add(e)) closeStep();
  state = 1;
  showHelp(nextHelp);
}

void NDraw::flush() { win_.flush(); }

// ---- previews

void NDraw::drawRecord(const NElement& e) {
  NElement copy(e);
  win_.store().paintRecordXor(&win_.dc(), copy);
  win_.dc().setRop(NRop::Copy);
}

bool NDraw::showPreview() {
  // An unchanged preview that is already on screen is not drawn again.
  if (previewOn_ && preview_.equals(&shown_)) return false;
  erasePreview();
  // An invisible preview leaves the screen empty and previewOn_ false, but still counts as a
  // change.
  if (!(preview_.flags & VISIBLE)) return true;
  // shown_ keeps its own copy, so a later erase draws exactly what is on screen even after
  // preview_ changes.
  shown_ = preview_;
  drawRecord(shown_);
  previewOn_ = true;
  flush();
  return true;
}

void NDraw::erasePreview() {
  // This guard stops a second erase from drawing the preview back.
  if (!previewOn_) return;
  drawRecord(shown_);
  previewOn_ = false;
  shown_.clear();
  flush();
}

int NDraw::pick(bool highlightIt, int kindMask, int skip) {
  const bool found = snapper->PickElement(&win_.dc(), win_.mouseX, win_.mouseY, highlightIt,
                                          kindMask, skip < 0 ? NSnap::NoSkip : skip);
  if (highlightIt) highlighted_ = found ? snapper->pickedIndex : -1;
  flush();
  return found ? snapper->pickedIndex : -1;
}

void NDraw::highlight(int index) {
  // Asking again for the current index draws nothing; a negative index only takes the highlight
  // off.
  if (index == highlighted_) return;
  unhighlight();
  if (index < 0) return;
  NGraphic& g = win_.store();
  g.paintIndex(&win_.dc(), index, 1);
  // The snapper is told about the highlight so that its EraseHighlight can remove it.
  snapper->highlightIndex = index;
  snapper->highlightDrawn = true;
  highlighted_ = index;
  flush();
}

void NDraw::unhighlight() {
  if (highlighted_ < 0 && !snapper->highlightDrawn) return;
  snapper->EraseHighlight(&win_.dc());
  highlighted_ = -1;
  flush();
}
