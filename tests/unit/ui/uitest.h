// Fixtures of the workstation tests: a program folder with the shipped data, the Qt port with
// scripted message boxes, and the environments on them. Runs under QT_QPA_PLATFORM=offscreen.
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "draw/nactionbase.h"
#include "qtport/nqtport.h"
#include "qtport/nuienv.h"
#include "settings/nenv.h"
#include "store/ngraphic.h"
#include "testhome.h"

struct UiEnv {
  UiEnv();
  UiEnv(const UiEnv&) = delete;
  UiEnv& operator=(const UiEnv&) = delete;

  struct Box {
    std::string text, caption;
    int type;
  };

  TestHome home{true};
  NQtPort port;
  NEnv env;
  NUiEnv ui;
  std::vector<Box> boxes;  // every box asked
  std::deque<int> answers;  // answers to give, in order; then the default button
};

// Adds elements to a store (with an element array and the actual layer).
void addLine(NGraphic& g, float x1, float y1, float x2, float y2);
void addPoint(NGraphic& g, float x, float y);

// A tool family that records the events it gets and answers as told.
class RecordingFamily : public NActionBase {
 public:
  RecordingFamily(NDrawWin& win, int first, int last) : NActionBase(win, first, last) {}
  char Action(int event) override;
  std::vector<int> events;  // only those received while a tool of the family was active
  std::vector<int> all;     // every event
  char answerRightUp = 'r';
};

// Lets queued events (paints, timers) run.
void pump();
