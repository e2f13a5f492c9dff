// Fixtures of the NC tests: an NC object on a scripted port, a store to write or fill, and a
// "trace" generator whose every block writes one recognisable line.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "nc/nncorder.h"
#include "store/ngraphic.h"
#include "testhome.h"

// A generator whose blocks write one line each: the block's tag, then x and y for moves, x y i j
// and the sweep a for arcs, and the value of layer parameter q for LayerStart and LayerEnd.
// standards: lines put first into section Standards (they win over the defaults that follow);
// code: blocks put first into section Code (they win over the trace blocks).
std::string traceGenerator(const std::string& standards = "", const std::string& code = "");

class NcTest : public ::testing::Test {
 public:
  NcTest();

  // Loads generator text as LoadMachineGenerator would (with the current parameters).
  void load(const std::string& generator);
  // Appends elements to the store; they return the new element.
  NElement& line(float xa, float ya, float xb, float yb, int layer = 0);
  NElement& arc(float cx, float cy, float r, float a1, float a2, bool cw, int layer = 0);
  NElement& circle(float cx, float cy, float r, bool cw, int layer = 0);
  NElement& point(float x, float y, int layer = 0);
  // Writes the store to out.nc in the program folder; the file's text ("" when none).
  std::string write(bool expectOk = true);
  std::string outPath() const { return t.home.file("out.nc"); }
  // Text of the log file.
  std::string log() const { return readFile(t.env.ini.logPath()); }

  TestEnv t;
  NNcOrder nc{t.env};
  NGraphic store{t.env, NGraphic::RoleCam};
};
