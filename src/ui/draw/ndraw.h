// The drawing tools (ids 10 to 100): point, polyline, rectangle, parallel, bisector, the two
// tangents, the two arcs, the two circles and text. Each tool is a small state machine on the
// tool events; points come from the window's snapping, previews are drawn not-xor (drawing one
// twice takes it off), and every finished element (a rectangle's four lines together) is one
// undo step. The tools of one group live in one file: ndraw_lines.cpp, ndraw_circles.cpp,
// ndraw_arcs.cpp, ndraw_constructions.cpp, ndraw_text.cpp.
#pragma once
#include <string>

#include "draw/nactionbase.h"
#include "port/nport.h"
#include "store/nelement.h"

class NDraw : public NPendingFamily {
 public:
  enum Tool {
    Point = 10, Polyline = 30, Rectangle = 31, Parallel = 32, Bisector = 33, TangentPoint = 34,
    TangentCircles = 35, Arc = 50, Arc3 = 51, ParallelArcs = 52, Circle = 70, CircleFixed = 71,
    Text = 80
  };
  // Hint-line messages of a refused element (the tool keeps its state).
  static constexpr int MsgZeroLength = 370;
  static constexpr int MsgRadiusTooSmall = 371;
  static constexpr int MsgZeroDistance = 372;
  // Radii below this make no arc or circle.
  static constexpr float MinRadius = 0.0001f;

  explicit NDraw(NDrawWin& win);
  char Action(int event) override;
  void forgetPreviews() override;
  void forgetElements() override { first_ = second_ = highlighted_ = -1; }

  // ---- settings kept for the program's life
  float parallelDistance = 10.0f;
  float bisectorLength = 100.0f;
  bool counterClockwise = true;
  float fixedRadius = 5.0f;
  NTextSettings textSettings;

 private:
  using Handler = char (NDraw::*)(int event);
  struct ToolEntry {
    int id;
    Handler handler;
    int help1, help3;
    bool snaps;  // takes points (shows the snap mode's line)
  };
  static const ToolEntry* entry(int id);

  // ---- the tools (one handler each)
  char point(int event);
  char polyline(int event);
  char rectangle(int event);
  char circle(int event);
  char circleFixed(int event);
  char arc(int event);
  char arc3(int event);
  char parallel(int event);
  char bisector(int event);
  char tangentPoint(int event);
  char tangentCircles(int event);
  char text(int event);

  // ---- shared steps
  // Select: state 1, cursor, snapping reset, previews forgotten, help texts, top bar off.
  void enter();
  void showHelp(int help1);
  // Cancel: preview erased, snapping cancelled, texts cleared, tool ended; answer as given.
  char cancel(char answer);
  // Snaps the mouse (click: as a button release); true when it gave a point (not 32000).
  bool snap(bool click);
  float sx() const;
  float sy() const;
  // The status line: the point (relative to the zero point unless absolute input), then a
  // second row when given.
  void status(float x, float y, const char* second = nullptr);
  void statusRadius(float x, float y, float r);
  void moveZero(float x, float y);
  // Adds the record as a new element (not yet an undo step) and paints it.
  bool add(const NElement& e);
  void closeStep();
  // Refuses an element: the hint line says why; the tool keeps its state.
  void refuse(int message);
  // Adds the element as one undo step with the preview and highlight taken off, then waits for
  // the tool's first point again (state 1, first help line nextHelp).
  void finish(const NElement& e, int nextHelp);
  // ---- previews
  // The preview record drawn when it differs from what is on screen; false when unchanged.
  bool showPreview();
  void erasePreview();
  void drawRecord(const NElement& e);
  void highlight(int index);
  void unhighlight();
  void flush();
  // Picks an element of kindMask (-1 any) nearest to the mouse; -1 when none.
  int pick(bool highlightIt, int kindMask, int skip);
  bool parallelOf(int index, NElement& out);

  NElement preview_;
  bool previewOn_ = false;  // preview_ is on the screen (drawn not-xor)
  NElement shown_;
  float startX_ = 0, startY_ = 0;  // polyline start, rectangle corner, centre, fixed point
  float p2X_ = 0, p2Y_ = 0;        // the second point of the arc through three points
  int first_ = -1, second_ = -1;   // picked elements
  int highlighted_ = -1;
  bool textDrawn_ = false;
  float textX_ = NothingDrawn, textY_ = NothingDrawn;
};
