// The selection tools (ids 150 to 160): untag and tag all, toggle an element, toggle a chain,
// untag and tag by window, untag and tag by fence, invert, select by layer. They set and clear
// TAGGED and paint each element whose flag changed (invert repaints the window). The family
// also remembers the edit tool that the done tool (160) starts once the selection is made.
#pragma once
#include "draw/nactionbase.h"

class NTag : public NActionBase {
 public:
  enum Tool {
    UntagAll = 150, TagAll = 151, Toggle = 152, ToggleChain = 153, UntagWindow = 154,
    TagWindow = 155, UntagFence = 156, TagFence = 157, Invert = 158, TagLayer = 159, Done = 160
  };
  explicit NTag(NDrawWin& win);
  char Action(int event) override;
  void forgetPreviews() override;

  // The edit tool to start when the selection is done; 0 none. Set by the tool column.
  int pendingEdit = 0;

 private:
  char oneShot(int event);
  char clickTool(int event);
  char windowTool(int event);
  char fenceTool(int event);
  void enter(int help1);
  void showHelp(int help1);
  char cancel(char answer);
  // Paints element i in its style (light red when tagged).
  void paintOne(int i);
  void setTagged(int i, bool on);
  bool snap(bool click);
  void status(bool withFence);
  void drawRect(int x1, int y1, int x2, int y2);
  void eraseRect();
  void applyWindow(bool t);
  void applyFence(bool t);
  void applyClick(int index);
};
