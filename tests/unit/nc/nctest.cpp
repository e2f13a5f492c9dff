/*
 * Builds the pieces the NC test fixture uses: a generator text made of a Standards section and a
 * Code section, helpers that each append one element to the fixture's store, and a writer call
 * that returns the written file's text. traceGenerator puts the caller's standards and code ahead
 * of its own defaults and blocks. load parses a generator text, inserts the current parameters and
 * marks the generator analysed. write hands the whole store to the NC writer and reads back the
 * file it made.
 */
#include "nctest.h"

#include "store/nelement.h"

namespace {

std::string xyBlock(const char* key, const char* tag) {
  // Yields a block that writes the tag, then x and y each with three decimals, then a line end;
  // for example "Move" with tag "M" writes "M" followed by the two coordinates.
  return std::string(key) + " = {\n  `" + tag + "`\n  ` %.3f` x\n  ` %.3f` y\n  `\n`\n}\n";
}

std::string arcBlock(const char* key, const char* tag) {
  // Like an xy block, but with the centre offsets i and j after x and y, and the sweep a last with
  // one decimal.
  return std::string(key) + " = {\n  `" + tag +
         "`\n  ` %.3f` x\n  ` %.3f` y\n  ` %.3f` i\n  ` %.3f` j\n  ` %.1f` a\n  `\n`\n}\n";
}

std::string tagBlock(const char* key, const char* tag) {
  // The tag and the line end sit in the same quoted piece, so the block writes only the tag on its
  // own line.
  return std::string(key) + " = {\n  `" + tag + "\n`\n}\n";
}

}  // namespace

std::string traceGenerator(const std::string& standards, const std::string& code) {
  std::string g = "[Standards]\n" + standards +
                  "Factor=1\nTolerance=0.01\nToolDownInHeader=0\nLayerStartInHeader=0\n"
                  "StartNumber=10\nNumberStep=10\n[Code]\n" +
                  code;
  g += xyBlock("ProgramStart", "PS");
  g += tagBlock("ProgramEnd", "PE");
  g += tagBlock("LayerStart", "LS $q");
  g += tagBlock("LayerEnd", "LE $q");
  g += tagBlock("ContourStart", "CS");
  g += tagBlock("ContourEnd", "CE");
  g += tagBlock("ToolDown", "TD");
  g += tagBlock("ToolUp", "TU");
  g += xyBlock("Rapid_move", "R");
  g += xyBlock("Move", "M");
  g += xyBlock("Move_and_switch_tool_offset_left_on", "ML");
  g += xyBlock("Move_and_switch_tool_offset_right_on", "MR");
  g += xyBlock("Move_and_switch_tool_offset_off", "MO");
  g += xyBlock("Point", "P");
  // Each of the four arc keys gets its own tag, so the output shows which one the writer chose by
  // sense and by sweep below or above 180 degrees.
  g += arcBlock("Circular_move_clockwise_<180_deg", "CW");
  g += arcBlock("Circular_move_clockwise_>180_deg", "CWL");
  g += arcBlock("Circular_move_counterclockwise_<180_deg", "CCW");
  g += arcBlock("Circular_move_counterclockwise_>180_deg", "CCWL");
  return g;
}

NcTest::NcTest() {
  // Turns logging on, so that log() has a file to read.
  t.env.ini.LogFile = 1;
  // Allocates the store's element array with a count of 0, so every test starts from an empty
  // store that already has its array.
  store.allocElements(0);
}

void NcTest::load(const std::string& generator) {
  // An ASSERT inside a helper returns only from this helper, so if the parse fails,
  // InsertParameters and the flag are skipped and the calling test goes on.
  ASSERT_TRUE(nc.AnalizeGeneratorText(generator));
  nc.InsertParameters();
  nc.analysed = true;
}

NElement& NcTest::line(float xa, float ya, float xb, float yb, int layer) {
  NElement& e = store.el(store.newElement());
  e.setLine(xa, ya, xb, yb, layer);
  return e;
}

NElement& NcTest::arc(float cx, float cy, float r, float a1, float a2, bool cw, int layer) {
  NElement& e = store.el(store.newElement());
  e.setArc(cx, cy, r, a1, a2, cw, layer);
  return e;
}

NElement& NcTest::circle(float cx, float cy, float r, bool cw, int layer) {
  NElement& e = store.el(store.newElement());
  // The start angle is 0 in both senses, and the end is 0 for clockwise or 360 otherwise, so the
  // element spans one whole turn either way.
  e.setCircle(cx, cy, r, 0.0f, cw ? 0.0f : 360.0f, cw, layer);
  return e;
}

NElement& NcTest::point(float x, float y, int layer) {
  NElement& e = store.el(store.newElement());
  e.setPoint(x, y, layer);
  return e;
}

std::string NcTest::write(bool expectOk) {
  // EXPECT rather than ASSERT, so the file is still read back even when the writer's result
  // differs from expectOk.
  EXPECT_EQ(nc.WriteNcFile(outPath(), store), expectOk);
  return readFile(outPath());
}
