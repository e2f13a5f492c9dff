// The edit tools on a whole main window, driven by script lines as a user drives them: every
// edit is one undo step; undo gives back the drawing exactly as it was before the edit (the
// same elements at the same places, tags aside), and redo gives exactly what the edit made.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "draw/ndrawwin.h"
#include "shell/nmainwin.h"
#include "shell/nscript.h"
#include "store/ndump.h"
#include "uitest.h"

namespace {

const std::string kShapes = std::string(MILLVANE_SOURCE_ROOT) + "/tests/data/edit/shapes.dxf";

struct EditCase {
  const char* name;
  std::vector<const char*> lines;  // selection, tool, points and dialog answers
  int changed;                     // elements the edit added (0: the store must not change)
};

// The fixture: a 10 mm square (0..3) at the origin, a line crossing it (4), an arc (5) of
// radius 5 about (20, 5) over the top, the text "AB" (6) at (0, 20) on the layer "engrave", a
// line (7) on the hidden layer "hidden"; an empty layer "holes".
const EditCase kCases[] = {
    {"delete", {"tool delete", "tool toggle-chain", "click 3 0", "tool done"}, 0},
    {"move in place",
     {"tool move", "tool toggle-chain", "click 3 0", "tool done", "click 0 0", "dialog ok 0",
      "click 20 20"}, 4},
    {"move three copies",
     {"tool move", "tool toggle", "click 5 12", "tool done", "click 0 0", "dialog ok 3",
      "click 1 0"}, 3},
    {"rotate",
     {"tool rotate", "tool tag-all", "tool done", "dialog ok 0 22.5", "click 0 0"}, 7},
    {"scale copies",
     {"tool scale", "tool toggle", "click 20 10", "tool done", "dialog ok 2 2", "click 20 5"}, 2},
    {"mirror",
     {"tool mirror", "tool tag-window", "click -1 -1", "click 11 11", "tool done", "click 0 -1",
      "dialog ok 0", "click 10 -1"}, 4},
    {"move and rotate",
     {"tool move-rotate", "tool toggle", "click 0 5", "tool done", "click 0 0", "click 0 10",
      "dialog ok 1 22.5", "click 30 30"}, 1},
    {"rotate twice",
     {"tool rotate-rotate", "tool toggle", "click 20 10", "tool done", "click 0 0",
      "dialog ok 2 22.5 -10.5", "click 10 0"}, 2},
    {"trim", {"tool trim", "click 5 -3", "click 3 0"}, 1},
    {"trim to a corner", {"tool trim-corner", "click 5 12", "click 3 10"}, 2},
    {"fillet", {"tool fillet", "click 3 0", "click 10 3", "move 8 2", "click 8 2"}, 3},
    {"fillet without trimming",
     {"tool fillet", "option 1", "click 3 0", "click 10 3", "move 8 2", "click 8 2"}, 1},
    {"chamfer", {"tool chamfer", "field 2 2", "field 3 3", "click 7 0", "click 10 7"}, 3},
    {"split", {"tool split", "click 0 4", "snap nearest", "click 0 4"}, 2},
    {"stretch",
     {"tool stretch", "click 9 -1", "click 11 11", "click 10 0", "click 15 0"}, 3},
    {"convert texts", {"tool explode-text", "tool toggle", "click 1 21", "tool done"}, -1},
    {"edit text", {"tool edit-text", "dialog ok XYZ", "click 1 21"}, 1},
    {"change layer",
     {"tool change-layer", "tool toggle", "click 5 12", "dialog ok holes", "tool done"}, 1},
    // Every element of the drawing moves, the hidden line too.
    {"move origin", {"tool move-origin", "click 10 10"}, 8},
};

class EditTools : public ::testing::TestWithParam<EditCase> {
 protected:
  EditTools() {
    u.port.boxHook = nullptr;
    u.port.textHook = nullptr;
    u.port.scripted = true;
    win.show();
    pump();
  }
  void run(const std::string& line) {
    std::string error;
    ASSERT_TRUE(script.run(line, error)) << line << ": " << error;
  }
  NGraphic& store() { return *win.pointers().cadStore; }
  // The dump of the whole store: every slot, deleted ones too.
  std::string dump() {
    char* buf = nullptr;
    std::size_t size = 0;
    std::FILE* f = open_memstream(&buf, &size);
    writeStoreJsonLines(f, "", store());
    std::fclose(f);
    std::string s(buf, size);
    std::free(buf);
    return s;
  }
  // The drawing: the slots that are not deleted, without their selection marks.
  std::string drawing() {
    std::istringstream in(dump());
    std::string line, out;
    while (std::getline(in, line)) {
      if (line.find("\"UNDO\"") != std::string::npos) continue;
      // The header counts every slot; the layers stay.
      if (line.rfind("{\"file\"", 0) == 0) line = line.substr(line.find("\"layers\""));
      for (const char* tag : {",\"TAGGED\"", "\"TAGGED\","})
        for (std::size_t p; (p = line.find(tag)) != std::string::npos;)
          line.erase(p, std::string(tag).size());
      out += line + "\n";
    }
    return out;
  }

  UiEnv u;
  NMainWin win{u.ui, NMainWin::Options{"", true}};
  NScript script{win, "."};
};

TEST_P(EditTools, OneStepThatUndoAndRedoTakeBackAndForth) {
  const EditCase& c = GetParam();
  run("open " + kShapes);
  run("hide hidden");
  // The layer that change-layer moves to exists before (layers are not part of an undo step).
  run("layer holes");
  run("layers add");
  run("layer \"\"");
  const std::string before = drawing();
  const int countBefore = store().elCount;
  const int stepBefore = store().nextP;
  for (const char* line : c.lines) run(line);
  run("right");
  run("right");
  const std::string after = dump();
  if (c.changed >= 0) {
    EXPECT_EQ(store().elCount - countBefore, c.changed) << after;
  }
  // Exactly one step.
  EXPECT_EQ(store().nextP, stepBefore + 1);
  EXPECT_NE(drawing(), before);
  run("undo");
  EXPECT_EQ(drawing(), before);
  run("redo");
  EXPECT_EQ(dump(), after);
}

INSTANTIATE_TEST_SUITE_P(Tools, EditTools, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<EditCase>& i) {
                           std::string n = i.param.name;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

}  // namespace
