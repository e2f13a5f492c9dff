// The edit tools (ids 200 to 216): delete, move, rotate, scale, mirror, move and rotate, rotate
// twice (the transforms of the tagged elements, each with its value dialog and copies), trim
// to an element, trim to a corner, fillet, chamfer, stretch, convert texts, split, edit text,
// change layer and move origin. Each tool collects its points through the window's snapping,
// shows a preview, then calls one editing operation of the store and closes one undo step.
// An edit that finds nothing to do (no intersection, no fillet, a split at an end) changes
// nothing, closes no step and says why in the hint line.
//
// The tools live in three files: nedit_transform.cpp (200 to 206, 216), nedit_pick.cpp (207
// to 210, 213) and nedit_more.cpp (211, 212, 214, 215).
#pragma once
#include <string>
#include <vector>

#include "draw/nactionbase.h"
#include "store/nelement.h"

class NEdit : public NActionBase {
 public:
  enum Tool {
    Delete = 200, Move = 201, Rotate = 202, Scale = 203, Mirror = 204, MoveRotate = 205,
    RotateTwice = 206, Trim = 207, TrimCorner = 208, Fillet = 209, Chamfer = 210, Stretch = 211,
    ConvertTexts = 212, Split = 213, EditText = 214, ChangeLayer = 215, MoveOrigin = 216
  };
  // Hint-line messages of an edit that changed nothing.
  static constexpr int MsgScaleZero = 363;
  static constexpr int MsgNoIntersection = 364;
  static constexpr int MsgNoFillet = 365;
  static constexpr int MsgNoChamfer = 366;
  static constexpr int MsgSplitPoint = 367;
  static constexpr int MsgNothingTagged = 368;
  static constexpr int MsgNoLayerName = 373;
  static constexpr int MsgEmptyText = 374;

  explicit NEdit(NDrawWin& win);
  char Action(int event) override;
  void forgetPreviews() override;
  void forgetElements() override { first_ = second_ = -1; }

  // ---- parameters kept for the program's life
  int moveCopies = 1;
  int rotateCopies = 1;
  float rotateAngle = 60.0f;
  int scaleCopies = 1;
  float scaleFactor = 0.5f;
  int mirrorCopies = 1;
  int moveRotateCopies = 1;
  float moveRotateAngle = 60.0f;
  int rotateTwiceCopies = 1;
  float firstAngle = 60.0f, secondAngle = -60.0f;
  float filletRadius = 10.0f;
  bool filletTrims = true;
  float chamferFirst = 10.0f, chamferSecond = 10.0f;
  bool chamferTrims = true;

  // A value dialog is open: mouse moves are not followed.
  bool dialogOpen = false;

 private:
  using Handler = char (NEdit::*)(int event);
  struct ToolEntry {
    int id;
    Handler handler;
    int help1, help3;
    bool snaps;      // takes points (shows the snap mode's line)
    bool transform;  // a transform of the tagged elements (the column shows the snap modes)
  };
  static const ToolEntry* entry(int id);

  // ---- the tools
  char deleteTagged(int event);
  char move(int event);
  char rotateOrScale(int event);
  char mirror(int event);
  char moveRotate(int event);
  char rotateTwice(int event);
  char trim(int event);
  char fillet(int event);
  char chamfer(int event);
  char stretch(int event);
  char convertTexts(int event);
  char split(int event);
  char editText(int event);
  char changeLayer(int event);
  char moveOrigin(int event);

  // ---- shared steps
  void enter();
  void showHelp(int help1);
  char cancel(char answer);
  bool snap(bool click, int onlyElement = -1);
  float sx() const;
  float sy() const;
  // The status line: the point, and with from the angle and distance from (fx, fy).
  void status(float x, float y, bool from = false, float fx = 0, float fy = 0);
  void moveZero(float x, float y);
  // The mouse's world point (exact when a script put the mouse there).
  void mouseWorld(float& x, float& y) const;
  // Closes the undo step when the operation changed the store; otherwise the hint line says
  // why (message) and nothing is recorded. True when it changed the store.
  bool closeStep(unsigned long long revisionBefore, int message);
  void refuse(int message);
  void flush();
  // Asks the value dialog of a transform tool; true after OK with the texts typed.
  bool ask(int title, int picture, const char* help, const std::vector<int>& labels,
           std::vector<std::string>& texts);
  // ---- steps of the transforms
  // Back on the tool's level: no top bar, the snap modes in the column, the mouse followed.
  char reshow();
  // The snapped point becomes the base point (state 2): help line, input cleared, the snap
  // constraint from the base.
  void takeBase(int help);
  // The mouse at a target while the base is held: status from the base and the preview (the
  // drag buffer, or a rubber line from the base) moved there; state becomes shown.
  char followTarget(int shown, bool drag);
  // ---- previews
  void dragPreview(float x, float y);  // the drag buffer at (x, y), not-xor
  void eraseDrag();
  void circlePreview(float cx, float cy, float r);
  void eraseCircle();
  void highlightNone();
  int pick(int kindMask, int skip);
  // Fillet: the candidate centre nearest to the mouse and the two sides; false when none.
  bool filletCentre(float& cx, float& cy, bool& side1, bool& side2);

  bool dragShown_ = false;
  float dragX_ = 0, dragY_ = 0;
  bool circleShown_ = false;
  NElement circle_;
  float baseX_ = 0, baseY_ = 0;    // base point, centre, first point of an axis
  float refX_ = 0, refY_ = 0;      // the reference point of move and rotate
  float clickX_ = 0, clickY_ = 0;  // where the first element was picked
  float cornerX_ = 0, cornerY_ = 0;  // first corner of the stretch window
  float stretchRect_[4] = {};
  int first_ = -1, second_ = -1;   // picked elements
  float shownCx_ = NothingDrawn, shownCy_ = NothingDrawn;
};
