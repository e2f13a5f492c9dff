// The CAM tools of the drawing window: the automatic CAM run (400), the manual run (401) with
// its tools of CAM mode (403 builds the tool path, 405 writes it) and the NC file tools that
// scale (406) and move (407) an NC program as text. Each does its work when it is chosen and
// ends at once, the previous tool returning.
#pragma once
#include <string>

#include "draw/nactionbase.h"
#include "nc/ncmanual.h"
#include "store/nelement.h"

class NGraphic;
class NNcOrder;
struct NcRunResult;

class NCam : public NActionBase {
 public:
  enum Tool {
    AutoRun = 400, ManualRun = 401, NoFunction1 = 402, ManualPath = 403, NoFunction2 = 404,
    WriteManual = 405, ScaleNc = 406, MoveNc = 407
  };
  // Catalog messages of the hints and the info window.
  static constexpr int MsgManualOnly = 378;   // 403 and 405 without a prepared manual run
  static constexpr int MsgFactorZero = 379;   // a scale factor of 0 is refused
  static constexpr int MsgProgram = 382;      // the info window's label of the written program
  static constexpr int MsgRunCancelled = 383; // Escape ended the sort
  static constexpr int MsgChainCancelled = 98;  // the tool path tool could not chain the drawing
  static constexpr int MsgNoLead = 112;         // a lead of zero length was dropped
  static constexpr int MsgAppended = 113;       // a contour was appended to the path
  static constexpr int MsgEmptyPath = 242;      // 405 with nothing built yet
  static constexpr int MsgNoCorrection = 243;   // the correction could not be switched by a line
  static constexpr int MsgSideMarks = 269;      // the letters of the left and right candidates

  explicit NCam(NDrawWin& win) : NActionBase(win, 400, 420) {}
  char Action(int event) override;
  void forgetPreviews() override;

  // The values of the scale and move dialogs, shown again at the next use.
  float scaleX = 0, scaleY = 0, scaleFactor = 1, moveX = 0, moveY = 0;
  int decimals = 3;

  // The NC file of the manual run being prepared; empty when no manual run is prepared (none
  // was, its save dialog was cancelled, an automatic run came after it, or its path was
  // written).
  const std::string& manualPath() const { return manualPath_; }
  // The name the save dialog proposes: the base name of the drawing's file (untitled without
  // one), a point and the generator's extension.
  std::string proposedName() const;

 private:
  void automaticRun();
  void manualRun();
  void writeManualPath();
  void scaleMove(bool scale);
  // Steps shared by both runs: a visible element, the generator list, the dialog and the loaded
  // generator. False when the run ends there (its message has been given).
  bool prepare(bool manual);
  std::string askNcPath(bool manual);
  // The written program into the CAM window, CAM mode on, both windows on one view.
  void showProgram(const std::string& path, const NcRunResult* run);
  void enterCamMode();
  NNcOrder* nc();
  NGraphic& cadStore();

  // ---- the tool path tool (403), states 1 to 9: ncammanual.cpp
  char pathAction(int event);
  char pathStart();
  char pathEnd();
  void pathResume();
  void pathMove();
  void pathClick();
  void pathShowState();
  void pathToState(int s);
  void pathDrop();
  bool pathSnap(bool click, int onlyElement, bool arrow);
  void pathStatusPoint();
  ncmanual::LeadInput pathLeadInput();
  void pathBuildLead(bool click);
  void pathAppend();
  void pathSetCandidates();
  void showWay(const NElement& way);
  void eraseWay();
  void showKept(const NElement& way);
  void eraseKept();
  void showSides();
  void eraseSides();
  void drawSides();

  std::string manualPath_;
  int picked_ = -1;                 // the picked element of the drawing
  ncmanual::Entry entry_;
  char correction_ = 'n';
  char leadMode_ = 'n';
  NElement leadIn_, leadOut_;       // kept ways (flags 0: none)
  ncmanual::CutEnd exit_;           // where the cut of the contour in hand ends (lead-out)
  NElement wayShown_;               // the way preview on screen
  bool wayDrawn_ = false;
  NElement keptShown_;              // the kept lead-in on screen while the contour is finished
  bool keptDrawn_ = false;
  // The side candidates of the correction (world points: base, left, right) and their marks
  // on screen (pixels; the letters' centres follow the candidates' points).
  float sideX_[3] = {}, sideY_[3] = {};
  int sideSx_[5] = {}, sideSy_[5] = {};
  bool sidesDrawn_ = false;
  float curX_ = 0, curY_ = 0;       // the last snapped point
  int userSnapMode_ = 1000;         // the snap mode chosen before the tool, given back after it
  // The path was just written: the tool path tool, coming back from the tool history after
  // the write, ends quietly instead of saying that there is no manual run.
  bool pathWritten_ = false;
  bool leadDropped_ = false;        // a lead of the contour in hand was dropped (zero length)
};
