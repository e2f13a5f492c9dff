/*
 * Turns a mouse pixel into a snapped point by filling an NSnapInput from the workstation and
 * handing it to the core NSnap. Typed fields, the Ctrl key and a script-set exact point are read
 * on each call. The core also gets a clock check that ends the search once the time budget has run
 * out. Mode and step changes refresh the status window's snap line. Choosing the distance mode
 * first asks for the distance, with typed input locked while the question is open.
 */
#include "draw/ncatch.h"

#include "draw/ndrawwin.h"
#include "draw/ntoolhost.h"

namespace {
// The snap distance dialog: title, row label, picture and help page.
constexpr int DistanceTitle = 45;
constexpr int DistanceLabel = 189;
constexpr int DistancePicture = 100;
constexpr const char* DistanceHelp = "snap_distance";
}  // namespace

bool NCatch::Snap(NDc* dc, int px, int py, bool click, int onlyElement, bool showMarker,
                  bool arrowMarker) {
  NToolHost& host = win_.host();
  // Typed input and its toggles belong to the CAD window, whichever window snaps.
  NDrawWin* cad = host.cadWindow();
  // With no CAD window, this window's own toggles are used.
  const NDrawWin& inputOwner = cad ? *cad : win_;

  NSnapInput in;
  in.px = px;
  in.py = py;
  in.click = click;
  in.onlyElement = onlyElement;
  in.showMarker = showMarker;
  in.arrowMarker = arrowMarker;
  const double f1 = host.inputField(0), f2 = host.inputField(1);
  // The Empty marker is passed as NSnapInput::Empty itself rather than through the float cast, so
  // the core's test against it still holds.
  in.field1 = f1 == NSnapInput::Empty ? NSnapInput::Empty : static_cast<float>(f1);
  in.field2 = f2 == NSnapInput::Empty ? NSnapInput::Empty : static_cast<float>(f2);
  in.absoluteInput = inputOwner.absoluteInput;
  in.cartesianInput = inputOwner.cartesianInput;
  in.ctrlHeld = host.ctrlHeld();
  float wx, wy;
  // The exact world point is used only when the asked-for pixel is the mouse's own and the window
  // has such a point.
  if (px == win_.mouseX && py == win_.mouseY && win_.exactMouse(wx, wy)) {
    in.exact = true;
    in.worldX = wx;
    in.worldY = wy;
  }
  const auto start = std::chrono::steady_clock::now();
  const auto budget = intersectionBudget;
  // The clock starts at this call, so each snap gets the whole budget afresh.
  in.interrupted = [start, budget] { return std::chrono::steady_clock::now() - start > budget; };
  const int stepBefore = step;
  const bool produced = NSnap::Snap(dc, in);
  // The line is rewritten only when the core moved to another step.
  if (step != stepBefore) ShowModeHelp();
  return produced;
}

void NCatch::SetMode(int id) {
  if (id == AtDistance && mode != AtDistance) {
    NDrawWin* cad = win_.host().cadWindow();
    NDrawWin& owner = cad ? *cad : win_;
    owner.inputLocked = true;
    EraseMarker(&win_.dc());
    // The dialog starts at the current distance; a cancelled dialog leaves snapDistance unchanged.
    double value = snapDistance;
    if (win_.host().askValue(DistanceTitle, DistanceLabel, DistancePicture, DistanceHelp, value))
      snapDistance = static_cast<float>(value);
    owner.inputLocked = false;
  }
  // The base mode is set only after the check against the old mode above.
  NSnap::SetMode(id);
  ShowModeHelp();
}

void NCatch::SetStep(int s) {
  NSnap::SetStep(s);
  if (mode == TwoElements) ShowModeHelp();
}

void NCatch::ShowModeHelp() { win_.host().setSnapLine(HelpMessage()); }

void NCatch::CancelSnap(NDc* dc, bool arrowMarker) {
  EraseMarker(dc, arrowMarker);
  EraseHighlight(dc);
  NToolHost& host = win_.host();
  host.setSnapLine(-1);
  host.clearInput();
  host.hideInputLabels();
  // Reset comes last because the erasing calls above still use the marker and highlight state.
  Reset();
}
