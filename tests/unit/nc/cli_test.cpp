// millvane-cli end to end: the NC commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runprogram.h"
#include "testhome.h"

namespace {

// The fixture runs the CLI with --home pointing at its own folder, MILLVANE_HOME cleared and a
// German locale, so only this home's generators are seen, and the outputs below still have to use
// a decimal point.
class NcCli : public ::testing::Test {
 protected:
  ProgramRun run(std::vector<std::string> args) {
    args.insert(args.begin(), {"--home", home.path()});
    return runProgram(cliPath(), args, {{"MILLVANE_HOME", "", true}, {"LC_ALL", "de_DE.UTF-8"}});
  }
  // Built with true; the machines test shows that a TestHome built by default yields no generator.
  TestHome home{true};
};

// Each generator is listed with its file extension and the default is marked; each parameter line
// shows its letter, its padded label, the value and the choices in brackets.
TEST_F(NcCli, MachinesListsTheGeneratorsAndTheirParameters) {
  ProgramRun r = run({"machines"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  for (const char* s : {"iso (default)  (.nc)", "grbl  (.nc)", "linuxcnc  (.ngc)", "hpgl  (.plt)",
                        "    f  Feed rate              = 600        [600 300 1000 1500]",
                        "    n  Pen                    = 1 "})
    EXPECT_NE(r.out.find(s), std::string::npos) << s << "\n" << r.out;
  // A home with no generators makes machines fail with exit code 1.
  TestHome empty;
  r = runProgram(cliPath(), {"--home", empty.path(), "machines"}, {{"MILLVANE_HOME", "", true}});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("No machine generator found in:"), std::string::npos) << r.err;
}

TEST_F(NcCli, MoveAndScale) {
  // The input mixes CRLF and LF endings; the output has LF only. N10 is left alone, X and Y shift
  // by dx and dy (X1 Y1 becomes X6 Y-4), and I, J and R keep their values.
  home.write("in.nc", "N10 G1 X10 Y20\r\nG2 X1 Y1 I2 J0 R2.5\n");
  ProgramRun r = run({"nc-move", home.file("in.nc"), home.file("moved.nc"), "--dx", "5", "--dy",
                      "-5", "--decimals", "2"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(home.read("moved.nc"), "N10 G1 X15.00 Y15.00\nG2 X6.00 Y-4.00 I2.00 J0.00 R2.50\n");
  // Without --decimals, three places are written; scaling about (0, 0) by 0.5 also scales I, J and
  // R (R2.5 becomes 1.250).
  r = run({"nc-scale", home.file("in.nc"), home.file("scaled.nc"), "--cx", "0", "--cy", "0",
           "--factor", "0.5"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(home.read("scaled.nc"),
            "N10 G1 X5.000 Y10.000\nG2 X0.500 Y0.500 I1.000 J0.000 R1.250\n");
}

TEST_F(NcCli, MoveAndScaleErrors) {
  home.write("in.nc", "X1\n");
  // Bad arguments give exit code 2 and an unreadable input gives 1; every case must write
  // something to stderr.
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int exit;
  } cases[] = {
      {"missing offset", {"nc-move", home.file("in.nc"), home.file("o.nc"), "--dx", "1"}, 2},
      {"comma number", {"nc-move", home.file("in.nc"), home.file("o.nc"), "--dx", "1,5", "--dy", "0"}, 2},
      {"one file", {"nc-move", home.file("in.nc"), "--dx", "1", "--dy", "0"}, 2},
      {"bad decimals", {"nc-scale", home.file("in.nc"), home.file("o.nc"), "--cx", "0", "--cy", "0", "--factor", "2", "--decimals", "-1"}, 2},
      {"missing input", {"nc-move", home.file("none.nc"), home.file("o.nc"), "--dx", "1", "--dy", "0"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRun r = run(c.args);
    EXPECT_EQ(r.exitCode, c.exit) << r.err;
    EXPECT_FALSE(r.err.empty());
  }
}

}  // namespace
