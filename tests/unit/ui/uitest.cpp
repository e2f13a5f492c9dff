/*
 * Builds the scripted test environment: UiEnv points the port at its env and installs hooks that
 * log each box and answer from the queue, then by defaultAnswer, while text dialogs are accepted
 * unchanged.
 */
#include "uitest.h"

#include <QCoreApplication>

#include "port/nport.h"

UiEnv::UiEnv() : env(port, home.path()), ui(env, port) {
  port.setEnv(&env);
  port.boxHook = [this](std::string_view text, std::string_view caption, int type) {
    boxes.push_back({std::string(text), std::string(caption), type});
    if (answers.empty()) return defaultAnswer(type);
    const int a = answers.front();
    answers.pop_front();
    return a;
  };
  port.textHook = [](int, NTextSettings&) { return true; };
}

void addLine(NGraphic& g, float x1, float y1, float x2, float y2) {
  g.newElement();
  g.addLine(x1, y1, x2, y2);
}

void addPoint(NGraphic& g, float x, float y) {
  g.newElement();
  g.addPoint(x, y);
}

// Every event goes to all; only while a tool is active does it go to events, and RightUp ends the
// tool.
char RecordingFamily::Action(int event) {
  all.push_back(event);
  if (toolId == 0) return NAns::None;
  events.push_back(event);
  if (event == NEv::RightUp) {
    toolId = 0;
    return answerRightUp;
  }
  return NAns::Handled;
}

void pump() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}
