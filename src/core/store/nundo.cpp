// Undo and redo without copies of the drawing: every element records the step that created it
// (unumC) and the step that deleted it (unumD); deleting only hides (UNDO set, VISIBLE clear).
// undoReg holds one character per step number: 'u' applied, 'r' undone, '0' no such step.
// Step numbers run from 1 to 249; when they run out the oldest 50 steps are forgotten.
#include "store/ngraphic.h"

namespace {

// Erasing paints in white over the white background, so it must not run in not-xor mode.
void plainCopy(NDc* dc) {
  if (dc && dc->rop() != NRop::Copy) dc->setRop(NRop::Copy);
}

}  // namespace

void NGraphic::newUndoStep() {
  undoP = nextP;
  ++nextP;
  if (nextP >= UndoLimit) shiftUndo();
  if (undoP != 0) undoReg[undoP] = 'u';
  if (redoP != 0) undoReg[redoP] = 'r';
}

void NGraphic::undo(NDc* dc) {
  if (undoP == 0) return;
  const std::uint8_t step = undoP;
  plainCopy(dc);
  selectPen(dc, NColors::White);
  for (int i = 0; i < elCount; ++i) {
    NElement& e = el(i);
    if (e.unumC != step) continue;
    e.flags |= VISIBLE;
    paintElement(dc, e);
    e.flags &= ~(VISIBLE | TAGGED);
    e.flags |= UNDO;
  }
  selectPen(dc, NColors::Black);
  for (int i = 0; i < elCount; ++i) {
    NElement& e = el(i);
    // An element created and deleted within the same step did not exist before it either.
    if (e.unumD != step || e.unumC == step) continue;
    e.flags |= VISIBLE;
    e.flags &= ~UNDO;
    paintElement(dc, e);
    if (!layerName(e.Layernumber))
      e.Layernumber = static_cast<std::uint8_t>(getLayer("default", false));
  }
  touch();
  undoReg[step] = 'r';
  redoP = step;
  undoP = UndoLimit;
  while (undoReg[undoP] != 'u' && undoP != 0) --undoP;
  if (undoP == UndoLimit) shiftUndo();
  applyLayerVisibility(true);
}

void NGraphic::redo(NDc* dc) {
  if (redoP == 0) return;
  const std::uint8_t step = redoP;
  plainCopy(dc);
  selectPen(dc, NColors::White);
  for (int i = 0; i < elCount; ++i) {
    NElement& e = el(i);
    if (e.unumD != step) continue;
    e.flags |= VISIBLE;
    paintElement(dc, e);
    e.flags &= ~VISIBLE;  // TAGGED stays: undoing this deletion brings the selection back
    e.flags |= UNDO;
  }
  selectPen(dc, NColors::Black);
  for (int i = 0; i < elCount; ++i) {
    NElement& e = el(i);
    if (e.unumC != step || e.unumD == step) continue;
    e.flags |= VISIBLE;
    e.flags &= ~UNDO;
    paintElement(dc, e);
    if (!layerName(e.Layernumber))
      e.Layernumber = static_cast<std::uint8_t>(getLayer("default", false));
  }
  touch();
  undoReg[step] = 'u';
  redoP = static_cast<std::uint8_t>(step + 1);
  undoP = UndoLimit;
  while (undoReg[undoP] != 'u' && undoP != 0) --undoP;
  if (undoP == UndoLimit) shiftUndo();
  // The next undone step above, else the nearest one below.
  while (undoReg[redoP] != 'r' && redoP <= UndoLimit) ++redoP;
  if (redoP > UndoLimit) {
    redoP = undoP;
    while (undoReg[redoP] != 'r' && redoP != 0) --redoP;
  }
  applyLayerVisibility(true);
}

void NGraphic::shiftUndo() {
  auto shifted = [](std::uint8_t n) { return static_cast<std::uint8_t>(n < 51 ? 0 : n - 50); };
  for (int i = 0; i < elCount; ++i) {
    NElement& e = el(i);
    e.unumC = shifted(e.unumC);
    e.unumD = shifted(e.unumD);
  }
  for (int i = 1; i <= 249; ++i) undoReg[i] = i + 50 <= UndoLimit ? undoReg[i + 50] : '0';
  undoP = undoP > 50 ? static_cast<std::uint8_t>(undoP - 50) : 0;
  redoP = shifted(redoP);
  nextP = nextP < 51 ? 1 : static_cast<std::uint8_t>(nextP - 50);
}
