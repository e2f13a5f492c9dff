// The tool path tool (403): after a manual run was prepared, the user builds the tool path
// contour by contour. States:
//   1 pick a contour          2 pick its entry (start, end or middle of the picked element)
//   9 middle entry: the side the contour runs to
//   3, 4 draw the lead-in (4: its preview is shown)
//   6 pick the side of the radius correction among three candidates
//   7, 8 draw the lead-out (8: its preview is shown)
// A finished contour is appended to the CAM store, which holds the path; 405 writes it.
#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "draw/ncam.h"
#include "draw/ncatch.h"
#include "draw/ndrawwin.h"
#include "draw/ntools.h"
#include "nc/ncmanual.h"
#include "qtport/nuienv.h"
#include "shell/npointers.h"
#include "store/ngraphic.h"
#include "store/nmath.h"

namespace {
constexpr int ToolCursor = 24001;
constexpr int RightClickHelp = 31, ToolName = 306;
// The first help line of each state.
int stateHelp(int state) {
  switch (state) {
    case 1: return 302;
    case 2: return 303;
    case 9: return 313;
    case 3: case 4: return 304;
    case 6: return 310;
    case 7: case 8: return 305;
    default: return -1;
  }
}
bool drawingLead(int state) { return state == 3 || state == 4 || state == 7 || state == 8; }
// The overlap of a middle entry when its field is empty.
constexpr float DefaultOverlap = 2.0f;
}  // namespace

using namespace ncmanual;

// ---- entry and exit

char NCam::pathAction(int event) {
  switch (event) {
    case NEv::Select: return pathStart();
    case NEv::Reselect:
      if (state <= 0) return pathStart();
      pathResume();
      return NAns::Handled;
    case NEv::Erase:
      eraseWay();
      eraseKept();
      eraseSides();
      return NAns::Handled;
    case NEv::MouseMove:
      pathMove();
      return NAns::Handled;
    case NEv::LeftUp:
      pathClick();
      return toolId == 0 ? NAns::Return : NAns::Handled;
    case NEv::RightUp:
      if (state == 1) return pathEnd();
      pathDrop();
      pathToState(1);
      return NAns::Handled;
    default: return NAns::Handled;
  }
}

char NCam::pathStart() {
  NToolHost& host = win_.host();
  NPointers& p = win_.pointers();
  // Only a manual run being prepared has a path to build.
  if (manualPath_.empty() || !nc() || !p.camWin) {
    if (!pathWritten_) host.setHelp(MsgManualOnly, -1, -1);
    pathWritten_ = false;
    toolId = 0;
    state = 0;
    return NAns::Return;
  }
  if (state <= 0) userSnapMode_ = snapper->mode;
  pathDrop();
  // The contours are built on the drawing itself: its elements are reordered and turned, its
  // geometry stays. Indices that other tools keep are no longer valid.
  snapper->EraseHighlight(&win_.dc());
  snapper->Reset();
  const bool chained = ChainDrawing(*nc(), cadStore());
  for (int i = 0; i < NDrawWin::Families; ++i) win_.family(i).forgetElements();
  win_.Repaint();
  if (!chained) {
    state = 0;
    toolId = 0;
    snapper->NSnap::SetMode(userSnapMode_);
    host.setHelp(MsgChainCancelled, -1, -1);
    return NAns::Return;
  }
  win_.setToolCursor(ToolCursor);
  host.showTopBarMode(8);
  pathToState(1);
  return NAns::Handled;
}

char NCam::pathEnd() {
  NToolHost& host = win_.host();
  pathDrop();
  snapper->CancelSnap(&win_.dc());
  snapper->NSnap::SetMode(userSnapMode_);
  win_.setToolCursor(-1);
  host.clearStatus();
  host.showTopBarMode(0);
  host.columnShowLevel(host.camShown() ? CamModeLevel : 0);
  host.columnResetPressed();
  toolId = 0;
  state = 0;
  win_.flush();
  return NAns::Return;
}

// Back from a view tool: the same state with the contour in hand, its snap mode, column level
// and help lines, the top bar usable again, and the marks drawn anew at the new view (the side
// candidates placed 5 pixels apart again); a lead's preview follows at the next mouse move.
void NCam::pathResume() {
  win_.setToolCursor(ToolCursor);
  win_.host().enableTopBar(true);
  const int s = state == 4 ? 3 : state == 8 ? 7 : state;
  pathToState(s);
  pathMove();
}

// Drops the contour in hand.
void NCam::pathDrop() {
  eraseWay();
  eraseKept();
  eraseSides();
  leadDropped_ = false;
  picked_ = -1;
  entry_ = Entry{};
  correction_ = 'n';
  leadIn_.clear();
  leadOut_.clear();
  snapper->ClearCandidates();
  snapper->forceConstraint = false;
  snapper->constraint = 0;
}

void NCam::pathToState(int s) {
  state = s;
  NToolHost& host = win_.host();
  snapper->EraseMarker(&win_.dc());
  snapper->EraseHighlight(&win_.dc());
  snapper->forceConstraint = false;
  snapper->constraint = 0;
  if (s != 6) eraseSides();
  switch (s) {
    case 2: snapper->NSnap::SetMode(NSnap::EndOrMiddle); break;
    case 9: snapper->NSnap::SetMode(NSnap::EndPoint); break;
    case 3:
    case 7: snapper->NSnap::SetMode(NSnap::Free); break;
    case 6:
      pathSetCandidates();
      snapper->NSnap::SetMode(NSnap::Candidate);
      showSides();
      break;
    default: break;
  }
  const int level = drawingLead(s) ? SnapLevel : CamModeLevel;
  if (host.columnLevel() != level) host.columnShowLevel(level);
  pathShowState();
  win_.flush();
}

void NCam::pathShowState() {
  win_.host().setHelp(stateHelp(state), RightClickHelp, ToolName);
  if (state == 1)
    win_.host().setSnapLine(-1);
  else
    snapper->ShowModeHelp();
}

// ---- the events

bool NCam::pathSnap(bool click, int onlyElement, bool arrow) {
  const bool produced =
      snapper->Snap(&win_.dc(), win_.mouseX, win_.mouseY, click, onlyElement, true, arrow);
  win_.flush();
  if (!produced || snapper->snapX == NMath::Far || snapper->snapY == NMath::Far) return false;
  curX_ = snapper->snapX;
  curY_ = snapper->snapY;
  return true;
}

void NCam::pathStatusPoint() {
  char buf[64];
  std::snprintf(buf, sizeof buf, "X:%.3f Y:%.3f", static_cast<double>(curX_),
                static_cast<double>(curY_));
  shownX = curX_, shownY = curY_;
  win_.host().setMainText(buf);
}

LeadInput NCam::pathLeadInput() {
  NToolHost& host = win_.host();
  LeadInput in;
  in.mode = host.topBarOption(0) ? 'l' : host.topBarOption(1) ? 't' : 'n';
  in.length = static_cast<float>(host.topBarNumber(3, Unset));
  in.angle = static_cast<float>(host.topBarNumber(4, Unset));
  in.lockLength = host.topBarLock(0);
  in.lockAngle = host.topBarLock(1);
  return in;
}

void NCam::pathMove() {
  // The kept lead-in stays in sight while the side and the lead-out are chosen, also after a
  // change of view took it off.
  if (state >= 6 && state <= 8 && !keptDrawn_ && LeadUsable(leadIn_)) showKept(leadIn_);
  switch (state) {
    case 1:
      snapper->PickElement(&win_.dc(), win_.mouseX, win_.mouseY, true);
      win_.flush();
      break;
    case 2:
    case 9:
      if (picked_ >= 0 && pathSnap(false, picked_, state == 9)) pathStatusPoint();
      break;
    case 6:
      // After a change of view the candidates stand 5 pixels apart again.
      if (!sidesDrawn_) {
        pathSetCandidates();
        showSides();
      }
      if (pathSnap(false, NSnap::AllElements, false)) pathStatusPoint();
      break;
    case 3: case 4: case 7: case 8:
      pathBuildLead(false);
      break;
    default: break;
  }
}

void NCam::pathClick() {
  NGraphic& cad = cadStore();
  switch (state) {
    case 1: {
      if (!snapper->PickElement(&win_.dc(), win_.mouseX, win_.mouseY, true)) return;
      picked_ = snapper->pickedIndex;
      const int kind = cad.el(picked_).typeCode();
      if (kind == static_cast<int>(POINT) || kind == static_cast<int>(TEXT)) {
        entry_ = Entry{};
        pathAppend();
        return;
      }
      pathToState(2);
      return;
    }
    case 2: {
      if (!pathSnap(true, picked_, false)) return;
      const NElement& e = cad.el(picked_);
      const bool atStart = NMath::equalTol(curX_, e.x1, Tol) && NMath::equalTol(curY_, e.y1, Tol);
      const bool atEnd = NMath::equalTol(curX_, e.x2, Tol) && NMath::equalTol(curY_, e.y2, Tol);
      entry_ = Entry{};
      entry_.kind = atStart ? 's' : atEnd ? 'e' : 'm';
      if (entry_.kind == 'm') {
        pathToState(9);
        return;
      }
      pathToState(pathLeadInput().mode == 'n' ? 6 : 3);
      return;
    }
    case 9: {
      if (!pathSnap(true, picked_, true)) return;
      const NElement& e = cad.el(picked_);
      entry_.forward =
          !(NMath::equalTol(curX_, e.x1, Tol) && NMath::equalTol(curY_, e.y1, Tol));
      // The overlap, from the top bar (empty: 2), kept within the element's half.
      const double field = win_.host().topBarNumber(5, Unset);
      const float extra = field >= Unset ? DefaultOverlap : static_cast<float>(field);
      entry_.extra = std::clamp(extra, 0.0f, e.length() / 2.0f);
      pathToState(pathLeadInput().mode == 'n' ? 6 : 3);
      return;
    }
    case 3: case 4: case 7: case 8:
      pathBuildLead(true);
      return;
    case 6: {
      if (!pathSnap(true, NSnap::AllElements, false) || snapper->candidateIndex < 0) return;
      const int k = snapper->candidateIndex;
      correction_ = k == 1 ? 'l' : k == 2 ? 'r' : 'n';
      leadIn_.flags &= ~(RADCORL | RADCORR);
      if (leadIn_.flags != 0 && correction_ != 'n') leadIn_.flags |= correction_ == 'l' ? RADCORL : RADCORR;
      snapper->ClearCandidates();
      if (pathLeadInput().mode == 'n') {
        pathAppend();
      } else {
        exit_ = ContourCutEnd(cad, picked_, entry_);
        pathToState(7);
      }
      return;
    }
    default: return;
  }
}

// Builds the lead-in (states 3, 4) or lead-out (7, 8) from the cursor and shows it; a click
// keeps it and goes on.
void NCam::pathBuildLead(bool click) {
  if (picked_ < 0) return;
  const NElement& e = cadStore().el(picked_);
  const bool in = state == 3 || state == 4;
  const LeadInput lead = pathLeadInput();
  snapper->constraint = 0;
  snapper->forceConstraint = lead.mode == 't';
  if (!pathSnap(click, NSnap::AllElements, false)) return;
  // The lead-in ends at the entry point; the lead-out starts where the cut ends.
  float ax = exit_.x, ay = exit_.y;
  if (in) EntryPoint(e, entry_, ax, ay);
  auto build = [&] {
    return in ? MakeLeadIn(e, ax, ay, curX_, curY_, lead, e.Layernumber)
              : MakeLeadOut(exit_.along, ax, ay, curX_, curY_, lead, e.Layernumber);
  };
  Lead way = build();
  if (way.tangent) {
    // The cursor runs on the tangent of the arc's free end.
    snapper->refX = way.refX;
    snapper->refY = way.refY;
    snapper->fixedDirection = way.dir;
    snapper->constraint = 3;
    if (pathSnap(click, NSnap::AllElements, false)) way = build();
  }
  pathStatusPoint();
  if (!click) {
    if (way.way.flags != 0)
      showWay(way.way);
    else
      eraseWay();
    state = in ? 4 : 8;
    return;
  }
  eraseWay();
  snapper->constraint = 0;
  snapper->forceConstraint = false;
  const bool usable = LeadUsable(way.way);
  if (!usable && lead.mode != 'n') {
    leadDropped_ = true;
    win_.host().setMainText(win_.pointers().ui.env.msg.str(MsgNoLead));
  }
  if (in) {
    leadIn_ = usable ? way.way : NElement();
    if (!usable) leadIn_.flags = 0;
    // The kept lead-in stays in sight while the side and the lead-out are chosen.
    if (usable) showKept(leadIn_);
    pathToState(6);
  } else {
    leadOut_ = usable ? way.way : NElement();
    if (!usable) leadOut_.flags = 0;
    if (usable && correction_ != 'n') leadOut_.flags |= RADCORO;
    pathAppend();
  }
}

void NCam::pathSetCandidates() {
  float bx, by, dir;
  SideBase(cadStore().el(picked_), entry_, leadIn_, bx, by, dir);
  const float zoom = cadStore().zoom;
  const float off = zoom > 0 ? 5.0f / zoom : 5.0f;
  SideCandidates(bx, by, dir, off, sideX_, sideY_);
  snapper->ClearCandidates();
  for (int k = 0; k < 3; ++k) snapper->AddCandidate(sideX_[k], sideY_[k]);
}

void NCam::pathAppend() {
  NPointers& p = win_.pointers();
  Contour c;
  c.picked = picked_;
  c.entry = entry_;
  c.correction = correction_;
  c.leadIn = leadIn_;
  c.leadOut = leadOut_;
  bool noCorrection = false;
  if (p.camWin) {
    const int n = AppendContour(cadStore(), p.camWin->store(), c, &noCorrection);
    if (n < 0) p.ui.env.memoryError();
    p.camWin->Repaint();
  }
  const bool dropped = leadDropped_;
  pathDrop();
  pathToState(1);
  // Appended; a dropped correction or lead is worth saying still.
  win_.host().setMainText(
      p.ui.env.msg.str(noCorrection ? MsgNoCorrection : dropped ? MsgNoLead : MsgAppended));
}

// ---- the way preview (not-xor: drawn twice it is gone)

void NCam::showWay(const NElement& way) {
  eraseWay();
  wayShown_.assign(way);
  win_.store().paintRecordXor(&win_.dc(), wayShown_);
  win_.dc().setRop(NRop::Copy);
  wayDrawn_ = true;
  win_.flush();
}

void NCam::eraseWay() {
  if (!wayDrawn_) return;
  win_.store().paintRecordXor(&win_.dc(), wayShown_);
  win_.dc().setRop(NRop::Copy);
  wayDrawn_ = false;
  win_.flush();
}

void NCam::showKept(const NElement& way) {
  eraseKept();
  keptShown_.assign(way);
  win_.store().paintRecordXor(&win_.dc(), keptShown_);
  win_.dc().setRop(NRop::Copy);
  keptDrawn_ = true;
  win_.flush();
}

void NCam::eraseKept() {
  if (!keptDrawn_) return;
  win_.store().paintRecordXor(&win_.dc(), keptShown_);
  win_.dc().setRop(NRop::Copy);
  keptDrawn_ = false;
  win_.flush();
}

void NCam::forgetPreviews() {
  NActionBase::forgetPreviews();
  wayDrawn_ = false;
  keptDrawn_ = false;
  sidesDrawn_ = false;
}

// ---- the side candidates (not-xor: drawn twice they are gone): a small ring at each, and the
// letters of left and right beyond them

namespace {
constexpr int SideRing = 2;       // pixels
constexpr int SideLetters = 20;   // pixels from the base point to a letter's centre (beyond the marker)
constexpr int LetterHeight = 11;  // pixels
}  // namespace

void NCam::showSides() {
  eraseSides();
  if (picked_ < 0) return;
  NGraphic& g = win_.store();
  for (int k = 0; k < 3; ++k) {
    sideSx_[k] = g.worldToScreenX(sideX_[k]);
    sideSy_[k] = g.worldToScreenY(sideY_[k]);
  }
  // The letters lie on the lines from the base point through the side candidates.
  for (int k = 1; k <= 2; ++k) {
    const float dx = static_cast<float>(sideSx_[k] - sideSx_[0]);
    const float dy = static_cast<float>(sideSy_[k] - sideSy_[0]);
    const float len = std::hypot(dx, dy);
    const float f = len > 0.0f ? static_cast<float>(SideLetters) / len : 0.0f;
    sideSx_[k + 2] = sideSx_[0] + static_cast<int>(std::lround(dx * f));
    sideSy_[k + 2] = sideSy_[0] + static_cast<int>(std::lround(dy * f));
  }
  drawSides();
  sidesDrawn_ = true;
  win_.flush();
}

void NCam::eraseSides() {
  if (!sidesDrawn_) return;
  drawSides();
  sidesDrawn_ = false;
  win_.flush();
}

void NCam::drawSides() {
  NDc& dc = win_.dc();
  if (!dc.valid()) return;
  NGraphic& g = win_.store();
  dc.setRop(NRop::NotXor);
  g.selectPen(&dc, NColors::LightRed);
  dc.selectBrush(NColors::White, true);
  for (int k = 0; k < 3; ++k)
    dc.ellipse(sideSx_[k] - SideRing, sideSy_[k] - SideRing, sideSx_[k] + SideRing + 1,
               sideSy_[k] + SideRing + 1);
  dc.selectBrush(NColors::White, false);
  // "L R" (or the catalog's letters): the first word at the left candidate, the second at the
  // right one.
  const std::string marks = win_.pointers().ui.env.msg.str(MsgSideMarks);
  const std::size_t blank = marks.find(' ');
  const std::string letters[2] = {marks.substr(0, blank),
                                  blank == std::string::npos ? std::string() : marks.substr(blank + 1)};
  for (int k = 0; k < 2; ++k) {
    if (letters[k].empty()) continue;
    const QByteArray latin1 = QString::fromStdString(letters[k]).toLatin1();
    dc.text(sideSx_[k + 3], sideSy_[k + 3] - LetterHeight / 2,
            std::string_view(latin1.constData(), static_cast<std::size_t>(latin1.size())),
            AlignCenter | AlignTop, LetterHeight, NColors::LightRed);
  }
  dc.setRop(NRop::Copy);
}
