// The measuring tools (ids 250 to 270): the distance and direction between two points, the
// distance from an element to a point, and the angle between two lines. They write what they
// measure into the status window with six decimals and show a rubber line or a preview arc
// (not-xor); the drawing never changes and no undo step is made. Only the zero point follows
// the clicked points, as with the drawing tools.
#pragma once
#include <string>

#include "draw/nactionbase.h"
#include "store/nelement.h"

class NMeasure : public NActionBase {
 public:
  enum Tool { Distance = 250, ElementPoint = 251, Angle = 252 };
  // Kinds that the element-to-point tool picks: a text has no foot point to measure to.
  static constexpr int MeasurableKinds = POINT | LINE | ARC | CIRCLE;

  explicit NMeasure(NDrawWin& win);
  char Action(int event) override;
  void forgetPreviews() override;
  void forgetElements() override { measured = firstLine = secondLine = -1; }

  // The picked elements, kept for the program's life: the measured element of 251, the two
  // lines of 252 (indices into the CAD store; -1 none).
  int measured = -1;
  int firstLine = -1, secondLine = -1;

 private:
  char distanceTool(int event);
  char elementTool(int event);
  char angleTool(int event);

  // ---- shared steps
  void enter();
  void showHelp(int help1);
  char cancel();
  bool snap(bool click);
  int pick(int kindMask, int skip);
  // The status line: the point (relative to the zero point unless absolute input), with the
  // direction and length of the rubber line as its second row when withLine is set.
  void statusPoint(float x, float y, bool withLine);
  void measureToCursor();
  void statusAngle(float a);
  void writeStatus(const std::string& text);
  void moveZero();
  void eraseArc();
  void reselectCommon();
  void flush();

  NElement preview_, shown_;
  bool arcShown_ = false;
  float curX_ = 0, curY_ = 0;  // the last snapped point (P2)
  std::string lastText_;       // the status text written last
  bool wrote_ = false;         // the event being handled wrote the status
};
