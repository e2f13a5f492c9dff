// The seam between the drawing window and its tools. A tool family owns a range of tool ids
// and is driven by one entry point: an event code in, a one-character answer out. The mouse
// position is not passed: tools read mouseX / mouseY of the CAD window.
#pragma once
#include <string>

class NDrawWin;
class NCatch;
class NGraphic;
class NDc;

// Event codes.
namespace NEv {
constexpr int MouseMove = 512;
constexpr int LeftDown = 513;
constexpr int LeftUp = 514;  // also Enter
constexpr int RightUp = 517;
constexpr int Select = 60000;    // the tool was selected and was not on top of the history
constexpr int Reselect = 60001;  // the tool was selected while on top of the history
constexpr int Erase = 60003;     // take the XOR preview off the screen
}  // namespace NEv

// Answers.
namespace NAns {
constexpr char None = '0';     // no tool of this family is active
constexpr char Handled = 'n';  // the tool stays active
constexpr char Return = 'r';   // finished: return to the previous tool
constexpr char Back = 'R';     // finished, and the tool column goes back one level
}  // namespace NAns

// Sentinel of previews and points: nothing drawn.
constexpr float NothingDrawn = -32000.0f;

class NActionBase {
 public:
  // The family of ids first..last inclusive, in window win.
  NActionBase(NDrawWin& win, int first, int last);
  virtual ~NActionBase() = default;
  NActionBase(const NActionBase&) = delete;
  NActionBase& operator=(const NActionBase&) = delete;

  virtual char Action(int event) = 0;
  bool owns(int id) const { return id >= first_ && id <= last_; }
  // Forgets what is on screen (the window was resized and repainted).
  virtual void forgetPreviews();
  // Forgets the element indices the family keeps (the store's elements were reordered).
  virtual void forgetElements() {}

  NCatch* snapper = nullptr;
  int state = -1;
  int toolId = 0;
  int firstX = 0, firstY = 0, secondX = 0, secondY = 0;  // rubber rectangle corners (pixels)
  int drawnRect[4] = {-1, -1, -1, -1};                   // rectangle now on screen
  float firstPx = 0, firstPy = 0, secondPx = 0, secondPy = 0;  // world points picked
  float prevStartX = NothingDrawn, prevStartY = NothingDrawn;  // rubber line now on screen
  float prevEndX = NothingDrawn, prevEndY = NothingDrawn;
  float shownX = 0, shownY = 0;  // the point written into the status line
  float angle = 0, distance = 0;

 protected:
  NDrawWin& win_;

  // The rubber line or rectangle from (xa, ya) to (xb, yb), not-xor in light red; the one on
  // screen is taken off first. eraseRubber takes it off.
  void rubberLine(float xa, float ya, float xb, float yb);
  void rubberRect(float xa, float ya, float xb, float yb);
  void eraseRubber();
  bool rubberShown() const { return prevEndX != NothingDrawn; }

 private:
  int first_, last_;
  bool rectRubber_ = false;
};

// A family whose tools are not built yet: a selected tool stays active, says in the status
// window that it is not available yet, and ends with the right button, returning to the tool
// before it.
class NPendingFamily : public NActionBase {
 public:
  using NActionBase::NActionBase;
  char Action(int event) override;
  static constexpr int MsgNotAvailable = 387;
};
