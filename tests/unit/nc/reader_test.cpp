/*
 * Tests the NC reader: program text is read into the fixture's store, and each element is turned
 * into a short "kind start>end" string to compare with values worked out by hand. The table tests
 * cover plain programs, controller dialects, parameters and expressions, and O word flow, and each
 * case is traced by its name. Single tests cover splines, the step budget, reports of skipped
 * words and machine values, error messages, D file subroutines, empty input, extensions and the
 * German locale. Each ReadBytes or ReadFile call refills the store; nothing is added to the
 * elements of the previous read.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>

#include "nctest.h"

namespace {

// A coordinate rounded to 4 decimals, written without the locale.
std::string num(float v) {
  // Adding 0.0 turns a rounded -0.0 into 0.0, so -0.00001 prints as "0" and not "-0". Four
  // decimals give, for example, 0.7071 for a radius of 0.70710678.
  double r = std::round(static_cast<double>(v) * 10000.0) / 10000.0 + 0.0;
  char buf[64];
  // to_chars does not depend on the locale and writes the shortest text that reads back as the
  // same double: 12.5 prints as "12.5", and the float 3e38 widened to double prints as
  // "3.0000000054977558e+38".
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, r).ptr);
}

class Reader : public NcTest {
 protected:
  // Reads NC text with the given extension; every element as "kind x1,y1>x2,y2 [layer]".
  std::string read(const std::string& text, const char* ext = "nc", bool expectOk = true) {
    // A wrong return value is recorded, but the store's text is still returned so the case can
    // show what was read.
    EXPECT_EQ(nc.ReadBytes(text, ext, store), expectOk);
    return read_store();
  }
  // The store's elements, each as "kind x1,y1>x2,y2 [layer]".
  std::string read_store() {
    std::string s;
    for (int i = 0; i < store.elCount; ++i) {
      const NElement& e = store.el(i);
      // The flags are tested in this order, so an element that carries several kinds is shown as
      // the first one; an element with none of them is shown as "?".
      const char* kind = (e.flags & LINE)     ? "L"
                         : (e.flags & ARC)    ? "A"
                         : (e.flags & CIRCLE) ? "C"
                         : (e.flags & RAPID)  ? "R"
                         : (e.flags & POINT)  ? "P"
                                              : "?";
      s += std::string(kind) + " " + num(e.x1) + "," + num(e.y1) + ">" + num(e.x2) + "," +
           num(e.y2);
      if (e.flags & (ARC | CIRCLE)) {
        s += " c" + num(e.cx) + "," + num(e.cy) + " r" + num(e.cr);
        // REVERSED marks a clockwise arc or circle; the G2 and G12 cases below show it as " cw".
        if (e.flags & REVERSED) s += " cw";
      }
      // The cases show that G41 gives " l", G42 gives " r" and G40 gives " o" on the move that
      // carries it.
      if (e.flags & RADCORL) s += " l";
      if (e.flags & RADCORR) s += " r";
      if (e.flags & RADCORO) s += " o";
      const char* layer = store.layerName(e.Layernumber);
      // A missing layer name or "default" is left out, so only layers made from Z values, such as
      // [Z-1.5], appear.
      if (layer && std::string(layer) != "default")
        s += std::string(" [") + layer + "]";
      // Every element ends with "; ", so an expected string ends with "; " and an empty store
      // gives "".
      s += "; ";
    }
    return s;
  }
};

struct ReadCase {
  const char* name;
  const char* ext;
  const char* text;
  const char* expected;
};

TEST_F(Reader, Programs) {
  // In the float overflow case, the moves that lie beyond a float are dropped, but the position
  // still moves to their end. That is why the last line starts at the far end of the dropped arc,
  // at -3e38,3e38.
  const ReadCase cases[] = {
      {"G0 only: a marker where one G0 arrives and the next leaves, and at the end", "nc",
       "G0 X0 Y0\nG0 X10 Y0\nG0 X10 Y10\n", "R 0,0>0,0; R 10,0>10,0; R 10,10>10,10; "},
      {"an axis never given is 0, as on a controller", "nc", "G1 X5\n", "L 0,0>5,0; "},
      {"the same for Y, and for an arc's first move", "nc", "G1 Y5\nG0 X0 Y0\nG3 X2 I1\n",
       "L 0,0>0,5; A 0,0>2,0 c1,0 r1; "},
      {"numbers right behind the letter, default motion 1, then G91", "nc",
       "X10 Y10\nG91 X5\nG90 X12.5Y-2.25\n", "L 0,0>10,10; L 10,10>15,10; L 15,10>12.5,-2.25; "},
      {"arcs by R: G2 and G12 give the same half circle", "nc",
       "G0 X0 Y0\nG2 X2 Y0 R1\nG0 X0 Y0\nG12 X2 Y0 R1\nG0 X0 Y0\nG3 X2 Y0 R1\n",
       "A 0,0>2,0 c1,0 r1 cw; A 0,0>2,0 c1,0 r1 cw; A 0,0>2,0 c1,0 r1; "},
      {"arcs by I and J relative to the start", "nc", "G1 X10 Y0\nG3 X0 Y10 I-10 J0\n",
       "L 0,0>10,0; A 10,0>0,10 c0,0 r10; "},
      {"the same end point makes a circle; no centre word repeats the last", "nc",
       "G1 X10 Y0\nG2 X10 Y0 I-5 J0\nG3 X0 Y0\n",
       "L 0,0>10,0; C 10,0>10,0 c5,0 r5 cw; A 10,0>0,0 c5,0 r5; "},
      {"Z values become layers, rest positions lie on theirs", "nc",
       "G0 Z5\nG0 X1 Y1\nG0 X2 Y2\nG1 Z-1.5\nG1 X2 Y1\nG1 Z-1.5 X3\n",
       "R 1,1>1,1 [Z5]; L 2,2>2,1 [Z-1.5]; L 2,1>3,1 [Z-1.5]; "},
      {"radius correction of the line", "nc", "G41 G1 X1 Y0\nG42 X2\nG40 X3\nX4\n",
       "L 0,0>1,0 l; L 1,0>2,0 r; L 2,0>3,0 o; L 3,0>4,0; "},
      {"CR LF and CR line ends", "nc", "G1 X1 Y1\r\nG1 X2 Y2\rG1 X3 Y3",
       "L 0,0>1,1; L 1,1>2,2; L 2,2>3,3; "},
      {"comments in parentheses are passed over in an NC file too", "nc",
       "G1 X1 Y1\nN1 (X99) Y5\n", "L 0,0>1,1; L 1,1>1,5; "},
      {"comments are blanked in a D file", "d", "G1 X1 Y1\nN1 (X99) Y5\n",
       "L 0,0>1,1; L 1,1>1,5; "},
      {"I and J of a D file are absolute unless marked with ':'", "D",
       "G1 X10 Y0\nG3 X0 Y10 I0 J0\nG2 X10 Y0 I:0 J:-10\n",
       "L 0,0>10,0; A 10,0>0,10 c0,0 r10; A 0,10>10,0 c0,0 r10 cw; "},
      {"X: adds the last point", "nc", "G1 X5 Y5\nX:1 Y:-1\n", "L 0,0>5,5; L 5,5>6,4; "},
      {"numbers that are not finite leave the last value", "nc", "G1 X5 Y1\nG1 X1e50 Y2\n",
       "L 0,0>5,1; L 5,1>5,2; "},
      {"elements with numbers beyond a float are left out", "nc",
       "G91 G1 X3e38 Y0\nX3e38\nG90 X1 Y1\nG2 X-3e38 Y3e38 I3e38 J3e38\nG1 X2 Y2\n",
       "L 0,0>3.0000000054977558e+38,0; L -3.0000000054977558e+38,3.0000000054977558e+38>2,2; "},
      {"a plus sign belongs to the number; a letter without one is passed over", "nc",
       "G1 X5 Y1\nG1 X+7 Y2\nG1 XY3\n", "L 0,0>5,1; L 5,1>7,2; L 7,2>7,3; "},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read(c.text, c.ext), c.expected);
  }
}

// Programs as controllers read them, with values worked out by hand.
TEST_F(Reader, ControllerGCode) {
  // Worked offsets: G10 L2 P2 sets G55 to (10, 20), so X1 Y1 goes to 11,21. G10 L20 P1 X0 Y0 then
  // makes that point the G54 zero, so G54 X1 goes to 12,21. G53 goes to the machine's 0,0. With
  // the G52 shift of 1, X0 lands at 12 while Y stays at machine 0. L3 in G91 repeats the step of 5
  // three times, giving holes at x = 6, 11 and 16.
  const ReadCase cases[] = {
      {"lower case, blanks inside words", "nc", "g1 x 1 2.5 y-2\nG 1 X 1 3\n",
       "L 0,0>12.5,-2; L 12.5,-2>13,-2; "},
      {"comments behind a semicolon, program framing and block numbers", "nc",
       "%\nN10 G1 X1 Y1 ; X99\nN20 (move) X2\n%\n", "L 0,0>1,1; L 1,1>2,1; "},
      {"G20 inch, G21 millimetres", "nc", "G20\nG1 X1 Y0\nG21\nG1 X30\n",
       "L 0,0>25.4,0; L 25.4,0>30,0; "},
      {"G70 inch, G71 millimetres", "nc", "G70 G1 X1\nG71 X30 Y1\n",
       "L 0,0>25.4,0; L 25.4,0>30,1; "},
      {"inch arcs: offsets and radius in inch too", "nc", "G20 G1 X1\nG3 X-1 I-1\nG2 X1 R1\n",
       "L 0,0>25.4,0; A 25.4,0>-25.4,0 c0,0 r25.4; A -25.4,0>25.4,0 c0,0 r25.4 cw; "},
      {"a missing J is 0, not the last J", "nc", "G1 X10 J7\nG3 X-10 I-10\n",
       "L 0,0>10,0; A 10,0>-10,0 c0,0 r10; "},
      {"arcs in the XZ and YZ planes seen from above: straight", "nc",
       "G18 G1 X10\nG2 X0 Z5 I-5 K0\nG19 G3 Y5 Z0 J2.5 K0\nG17 G2 X0 Y-5 J-5\n",
       "L 0,0>10,0; L 10,0>0,0 [Z5]; L 0,0>0,5 [Z0]; A 0,5>0,-5 c0,0 r5 cw [Z0]; "},
      {"G90.1: I and J name the centre; G91.1 is no incremental mode", "nc",
       "G90.1 G1 X10\nG3 X0 Y10 I0 J0\nG91.1 G1 X5 Y5\nX6\n",
       "L 0,0>10,0; A 10,0>0,10 c0,0 r10; L 0,10>5,5; L 5,5>6,5; "},
      {"drilling cycles: a point at every hole, on the layer of the hole depth", "nc",
       "G0 Z5\nG0 X1 Y1\nG81 X10 Y10 Z-2 R1\nX20\nG80\nG0 X0 Y0\n",
       "P 10,10>10,10 [Z-2]; P 20,10>20,10 [Z-2]; R 0,0>0,0 [Z-2]; "},
      {"peck drilling, and L repeats incremental steps", "nc",
       "G83 X1 Y1 Z-3 Q1 R2\nG91 G81 X5 Y0 Z-1 L3\n",
       "P 1,1>1,1 [Z-3]; P 6,1>6,1 [Z-1]; P 11,1>11,1 [Z-1]; P 16,1>16,1 [Z-1]; "},
      {"G92 shifts the coordinates, G92.1 takes the shift back", "nc",
       "G1 X10 Y10\nG92 X0 Y0\nG1 X5\nG92.1\nG1 X5\n",
       "L 0,0>10,10; L 10,10>15,10; L 15,10>5,10; "},
      {"G28 goes home without a trace; its axis words are no cut", "nc",
       "G1 X10 Y10\nG28 X10 Y20\nG1 X1 Y1\n", "L 0,0>10,10; R 10,20>10,20; L 0,0>1,1; "},
      {"M30 ends the program", "nc", "G1 X1\nM30\nG1 X2\n", "L 0,0>1,0; "},
      {"threading the reader does not draw still moves the tool", "nc",
       "G33 X3 Y3 K1\nG1 X4\n", "L 3,3>4,3; "},
      {"an arc word with offsets and no end point is a full circle", "nc",
       "G0 X1 Y1\nG2 I.5 J.5\nI3\n", "C 1,1>1,1 c1.5,1.5 r0.7071 cw; "},
      {"G54 to G59.3 with offsets from G10 L2 and L20; G53 in machine coordinates", "nc",
       "G10 L2 P2 X10 Y20\nG55 G1 X1 Y1\nG10 L20 P1 X0 Y0\nG54 X1\nG53 X0 Y0\nG52 X1\nG1 X0\n",
       "L 0,0>11,21; L 11,21>12,21; L 12,21>0,0; L 0,0>12,0; "},
      {"G70 with a profile is a lathe cycle, no unit", "nc", "G70 Q1\nG1 X1\n", "L 0,0>1,0; "},
      {"polar coordinates, absolute and incremental", "nc", "G1 @1 ^90\nG0 X2 Y0\nG91 G1 @1 ^90\n",
       "L 0,0>0,1; L 2,0>0,3; "},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read(c.text, c.ext), c.expected);
  }
}

TEST_F(Reader, SplinesAreDrawnAsShortLines) {
  // A quadratic curve from (0, 0) to (2, 0) with its control point at (1, 1): at its middle
  // a quarter of the start, half the control point and a quarter of the end, (1, 0.5).
  ASSERT_TRUE(nc.ReadBytes("G5.1 X2 Y0 I1 J1\n", "nc", store));
  // Each curve is split into 16 lines, so the end of element 7 is the point at the parameter 8/16,
  // the middle of the curve.
  ASSERT_EQ(store.elCount, 16);
  EXPECT_FLOAT_EQ(store.el(7).x2, 1.0f);
  EXPECT_FLOAT_EQ(store.el(7).y2, 0.5f);
  EXPECT_FLOAT_EQ(store.el(15).x2, 2.0f);
  // A cubic one with control points (0, 1) and (2, 1): at its middle (1, 0.75); the next
  // without I and J starts in the mirror of the last control point, so its tangent goes on.
  ASSERT_TRUE(nc.ReadBytes("G5 X2 Y0 I0 J1 P0 Q1\nG5 X4 Y0 P0 Q-1\n", "nc", store));
  ASSERT_EQ(store.elCount, 32);
  EXPECT_FLOAT_EQ(store.el(7).x2, 1.0f);
  EXPECT_FLOAT_EQ(store.el(7).y2, 0.75f);
  // The second curve runs from (2, 0) to (4, 0). Its first control point is (2, -1), the mirror of
  // (2, 1) about (2, 0), and its second is (4, 0) + (0, -1). At the middle, x = (2 + 3*2 + 3*4 +
  // 4)/8 = 3 and y = (0 - 3 - 3 + 0)/8 = -0.75.
  EXPECT_FLOAT_EQ(store.el(23).x2, 3.0f);
  EXPECT_FLOAT_EQ(store.el(23).y2, -0.75f);
}

TEST_F(Reader, ParametersAndExpressions) {
  // Worked values: ** binds tighter than *, so 2*3**2 is 18; 10-4-3 is 3, from left to right. -7
  // MOD 3 is 2. FIX rounds down to -2, FUP rounds up to 2, and ROUND takes 2.5 and -2.5 away from
  // zero, to 3 and -3. In the logic case the third line goes to 0,1, where the tool already is, so
  // it adds no element.
  const ReadCase cases[] = {
      {"numbered and named parameters", "nc", "#1=5\n#<width> = [#1*2]\nG1 X#1 Y#<Width>\n",
       "L 0,0>5,10; "},
      {"a setting takes effect behind its line", "nc", "#1=1\n#1=2 G1 X#1\nG1 Y#1\n",
       "L 0,0>1,0; L 1,0>1,2; "},
      {"indirect parameters", "nc", "#2=7\n#1=2\nG1 X##1 Y#[#1+0]\n", "L 0,0>7,7; "},
      {"precedence and brackets", "nc",
       "G1 X[1+2*3] Y[[1+2]*3]\nG1 X[2**3] Y[7 MOD 3]\nG1 X[10-4-3] Y[2*3**2]\nG1 X[-7 MOD 3] Y[-[1-3]]\n",
       "L 0,0>7,9; L 7,9>8,1; L 8,1>3,18; L 3,18>2,2; "},
      {"functions in degrees", "nc",
       "G1 X[SQRT[16]+ABS[-1]] Y[ATAN[1]/[1]]\nG1 X[SIN[30]*2] Y[COS[60]*4]\nG1 X[ACOS[0]] Y[EXP[0]+LN[1]]\n",
       "L 0,0>5,45; L 5,45>1,2; L 1,2>90,1; "},
      {"rounding", "nc", "G1 X[FIX[-1.5]] Y[FUP[1.2]]\nG1 X[ROUND[2.5]] Y[ROUND[-2.5]]\n",
       "L 0,0>-2,2; L -2,2>3,-3; "},
      {"comparisons and logic", "nc",
       "G1 X[1 LT 2] Y[2 EQ 3]\nG1 X[[1 GT 0] AND [0 OR 1]] Y[1 XOR 1]\nG1 X[2 NE 2] Y[3 GE 3]\n",
       "L 0,0>1,0; L 1,0>0,1; "},
      {"a value word may be a function or a signed parameter", "nc", "#3=4\nG1 X ABS[-3] Y-#3\n",
       "L 0,0>3,-4; "},
      {"EXISTS", "nc", "#<a>=1\nG1 X[EXISTS[#<a>]] Y[EXISTS[#<b>]]\n", "L 0,0>1,0; "},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read(c.text, c.ext), c.expected);
  }
}

TEST_F(Reader, OWordFlow) {
  // In the parameter case, #1 is 7 again after the call, although the subroutine set it to 1. The
  // do-while case runs once, with #1 = 6, before its condition [6 LT 2] fails.
  const ReadCase cases[] = {
      {"subroutine with arguments, defined before the call", "nc",
       "O100 SUB\nG1 X[#1] Y[#2]\nO100 ENDSUB\nO100 CALL [3] [4]\nO100 CALL [5] [6]\nM2\n",
       "L 0,0>3,4; L 3,4>5,6; "},
      {"named subroutine in lower case, incremental inside", "nc",
       "o<square> sub\n G91 G1 X#1\n Y#1\n X-#1\n Y-#1\n G90\no<square> endsub\n"
       "G0 X10 Y10\no<square> call [2]\n",
       "L 10,10>12,10; L 12,10>12,12; L 12,12>10,12; L 10,12>10,10; "},
      {"a call keeps the caller's parameters", "nc",
       "#1=7\no9 sub\n#1=1\n#<local>=3\no9 endsub\no9 call [2]\nG1 X#1\n", "L 0,0>7,0; "},
      {"return ends the subroutine early", "nc",
       "o1 sub\nG1 X1\no1 return\nG1 X9\no1 endsub\no1 call\nG1 Y1\n", "L 0,0>1,0; L 1,0>1,1; "},
      {"while", "nc", "#1=0\nO1 WHILE [#1 LT 3]\nG1 X[#1+1]\n#1=[#1+1]\nO1 ENDWHILE\n",
       "L 0,0>1,0; L 1,0>2,0; L 2,0>3,0; "},
      {"do while runs at least once", "nc", "#1=5\no2 do\n#1=[#1+1]\nG1 X#1\no2 while [#1 LT 2]\n",
       "L 0,0>6,0; "},
      {"repeat", "nc", "o3 repeat [3]\nG91 G1 X1\no3 endrepeat\n",
       "L 0,0>1,0; L 1,0>2,0; L 2,0>3,0; "},
      {"nested repeats", "nc", "o1 repeat [2]\no2 repeat [2]\nG91 G1 X1\no2 endrepeat\nY1\no1 endrepeat\n",
       "L 0,0>1,0; L 1,0>2,0; L 2,0>2,1; L 2,1>3,1; L 3,1>4,1; L 4,1>4,2; "},
      {"if, elseif, else", "nc",
       "#1=2\no4 if [#1 EQ 1]\nG1 X1\no4 elseif [#1 EQ 2]\nG1 X2\no4 else\nG1 X3\no4 endif\nG1 Y1\n",
       "L 0,0>2,0; L 2,0>2,1; "},
      {"if without a branch taken goes on behind endif", "nc",
       "o4 if [0]\nG1 X1\no4 endif\nG1 Y1\n", "L 0,0>0,1; "},
      {"break", "nc",
       "#1=0\no5 while [#1 LT 10]\n#1=[#1+1]\no6 if [#1 GT 3]\no5 break\no6 endif\nG1 X#1\no5 endwhile\nG1 Y1\n",
       "L 0,0>1,0; L 1,0>2,0; L 2,0>3,0; L 3,0>3,1; "},
      {"continue", "nc",
       "#1=0\no7 while [#1 LT 4]\n#1=[#1+1]\no8 if [#1 EQ 2]\no7 continue\no8 endif\nG1 X#1\no7 endwhile\n",
       "L 0,0>1,0; L 1,0>3,0; L 3,0>4,0; "},
      {"block numbers before O words", "nc", "N5 O1 SUB\nG1 X#1\nN6 O1 ENDSUB\nN7 O1 CALL [4]\n",
       "L 0,0>4,0; "},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read(c.text, c.ext), c.expected);
  }
}

// A program in the manner of a controller's samples: inch, a subroutine called in a loop with a
// global named parameter, drilling; the same moves as LinuxCNC's interpreter makes of it.
TEST_F(Reader, ControllerFixture) {
  // MILLVANE_TEST_DATA gives the folder of the test data files; the expected values are in
  // millimetres, so 12.7 is half an inch and 25.4 is one inch.
  ASSERT_TRUE(nc.ReadFile(MILLVANE_TEST_DATA "/nc/controller.ngc", store));
  std::string s = read_store();
  // Three squares of half an inch at x = 0, 1 and 2 inch, then three holes a inch apart.
  EXPECT_EQ(store.elCount, 16);
  EXPECT_NE(s.find("L 0,0>12.7,0 [Z-0.1]; L 12.7,0>12.7,12.7 [Z-0.1]; "), std::string::npos) << s;
  EXPECT_NE(s.find("L 50.8,0>63.5,0 [Z-0.1]; "), std::string::npos) << s;
  EXPECT_NE(s.find("P 0,25.4>0,25.4 [Z-0.2]; P 25.4,25.4>25.4,25.4 [Z-0.2]; P 50.8,25.4>50.8,25.4 [Z-0.2]; "),
            std::string::npos) << s;
  // readSkips is empty, so every word of this program was understood.
  EXPECT_TRUE(nc.readSkips.empty());
}

TEST_F(Reader, EndlessLoopsStopAtTheStepBudget) {
  // The read still returns true but stops at the budget, so the G1 X2 after the loop is never
  // reached and only one element is stored.
  nc.readStepLimit = 5000;
  ASSERT_TRUE(nc.ReadBytes("G1 X1\no1 while [1]\n#1=[#1+1]\no1 endwhile\nG1 X2\n", "nc", store));
  EXPECT_EQ(store.elCount, 1);
  ASSERT_FALSE(nc.readSkips.empty());
  EXPECT_NE(nc.readSkips.items().back().what.find("steps beyond the limit"), std::string::npos);
  // Endless recursion stops too.
  ASSERT_TRUE(nc.ReadBytes("G1 X1\no1 sub\no1 call\no1 endsub\no1 call\n", "nc", store));
  // One element again, not two, because this read refilled the store.
  EXPECT_EQ(store.elCount, 1);
  EXPECT_EQ(nc.readSkips.items().back().what, "subroutine calls nested too deeply");
}

TEST_F(Reader, SkippedWordsAreCountedWithTheirFirstLine) {
  ASSERT_TRUE(nc.ReadBytes("G1 X1 Y1 E0.5\r\n\r\nG1 X2 E1\nG33 X3 K1\nG1 Q X4\nM98 P100\n", "nc",
                           store));
  // A read of other text in between, so the next check shows that the skip list holds only the
  // last read's words.
  EXPECT_EQ(read("G1 X1 Y1 E0.5\nG1 X2 E1\n"), "L 0,0>1,1; L 1,1>2,1; ");
  ASSERT_TRUE(nc.ReadBytes("G1 X1 Y1 E0.5\r\n\r\nG1 X2 E1\nG33 X3 K1\nG1 Q X4\nM98 P100\n", "nc",
                           store));
  std::string got;
  for (const NSkipped& s : nc.readSkips.items())
    got += s.what + " x" + std::to_string(s.count) + " line " + std::to_string(s.line) + " [" +
           s.text + "]; ";
  EXPECT_EQ(got,
            "E x2 line 1 [G1 X1 Y1 E0.5]; G33 x1 line 4 [G33 X3 K1]; "
            "Q without a value x1 line 5 [G1 Q X4]; M98 x1 line 6 [M98 P100]; ");
}

// Values only the controller knows (its signals, its configuration, whether it runs the program)
// read as 0, as in a preview, and the report says so; a global the program never set is a fault.
TEST_F(Reader, MachineValuesReadAsZeroAndAreReported) {
  const char* plasma =
      "G21\nF#<_hal[plasmac.cut-feed-rate]>\nG0 X10 Y10\nG1 X[20+#<_ini[traj]max_velocity>]\n"
      "o1 if [#<_task> EQ 0]\nG1 Y20\no1 endif\n";
  // The _hal, _ini and _task values read as 0, so the condition [0 EQ 0] holds and the move to Y20
  // is drawn.
  ASSERT_TRUE(nc.ReadBytes(plasma, "ngc", store));
  EXPECT_EQ(read(plasma, "ngc"), "L 10,10>20,10; L 20,10>20,20; ");
  std::string got;
  for (const NSkipped& s : nc.readSkips.items()) got += s.what + " line " + std::to_string(s.line) + "; ";
  EXPECT_EQ(got,
            "value of the machine #<_hal[plasmac.cut-feed-rate]>, read as 0 line 2; "
            "value of the machine #<_ini[traj]max_velocity>, read as 0 line 4; "
            "value of the machine #<_task>, read as 0 line 5; ");
  // A named global that the program never set makes the whole read fail.
  EXPECT_FALSE(nc.ReadBytes("G1 X1\nG1 Y#<_my_global>\n", "ngc", store));
}

TEST_F(Reader, UnreadableLinesNameTheLineAndTheWord) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"G1 X1\nG1 X[1/0]\n", "line 2: division by zero in 'X[1/0]'"},
      {"G1 X1\r\n\r\nG1 Y2 X[1+2\r\n", "line 3: expression without closing ']' in 'X[1+2'"},
      {"G1 X1\nG1 Y#<nope>\n", "line 2: parameter #<nope> is not set in 'Y#<nope>'"},
      {"G1 X[FOO[1]]\n", "line 1: unexpected character in expression in 'X[FOO[1]]'"},
      {"G1 X1\nG1 X SIN 30\n", "line 2: function SIN without '[' in 'X SIN 30'"},
      {"G1 X1\no1 if [0]\nG1 X2\n", "line 2: O1 without ENDIF in 'o1 if [0]'"},
      {"G1 X1\no1 frobnicate\n", "line 2: unknown O word control 'FROBNICATE' in 'o1 frobnicate'"},
      {"G1 X[SQRT[-1]]\n", "line 1: SQRT of a negative number in 'X[SQRT[-1]]'"},
      {"G1 X1\n#1 5\n", "line 2: parameter without '=' in '#1 5'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Adds one element before each failing read, so the checks below show that a failed read
    // empties the store and keeps its array.
    line(0, 0, 1, 1);
    EXPECT_FALSE(nc.ReadBytes(c.text, "nc", store));
    EXPECT_EQ(nc.readError, c.error);
    EXPECT_EQ(store.elCount, 0);
    EXPECT_TRUE(store.hasArray());
  }
  // From a file the line is found the same way.
  t.home.write("bad.ngc", "G1 X1\n\nG1 X[2/0]\n");
  EXPECT_FALSE(nc.ReadFile(t.home.file("bad.ngc"), store));
  EXPECT_EQ(nc.readError, "line 3: division by zero in 'X[2/0]'");
}

TEST_F(Reader, Subroutines) {
  const char* program =
      "G1 X1 Y0\nG71 L100\nG1 X3 Y0\nM2\nN100 G1 X2 Y2\nG72\n";
  // Off (the default setting): G71 and G72 mean nothing.
  EXPECT_EQ(read(program, "d"), "L 0,0>1,0; L 1,0>3,0; L 3,0>2,2; ");
  t.env.ini.SupportSubroutines = 1;
  // On, G71 L100 jumps to N100, which draws to 2,2; G72 returns to the line after the call, which
  // draws to 3,0, and M2 then ends the program.
  EXPECT_EQ(read(program, "d"), "L 0,0>1,0; L 1,0>2,2; L 2,2>3,0; ");
  // Only D files have subroutines; an NC file ends at M2, as on a controller.
  EXPECT_EQ(read(program, "nc"), "L 0,0>1,0; L 1,0>3,0; ");
  // A call of a block that does not exist ends the program.
  EXPECT_EQ(read("G1 X1 Y0\nG71 L7\nG1 X3 Y0\n", "d"), "L 0,0>1,0; ");
}

TEST_F(Reader, RunawaySubroutinesEnd) {
  t.env.ini.SupportSubroutines = 1;
  // Every call calls twice more: without a limit this would run for ever.
  ASSERT_TRUE(nc.ReadBytes("N1 G1 X1 Y1\nG1 X0 Y0\nG71 L1\nG71 L1\nG72\n", "d", store));
  // The bounds only show that the reading ended somewhere between a few calls and endless growth;
  // the log records that calls were ignored.
  EXPECT_GT(store.elCount, 1000);
  EXPECT_LT(store.elCount, 3000000);
  EXPECT_NE(log().find("calls ignored"), std::string::npos);
}

TEST_F(Reader, NothingToReadLeavesAnEmptyStore) {
  line(0, 0, 1, 1);
  // A program with no XY move yields no elements, and the read returns false.
  EXPECT_EQ(read("%\n(no moves)\nG0 Z5\nM30\n", "nc", false), "");
  EXPECT_TRUE(store.hasArray());
  EXPECT_EQ(store.elCount, 0);
  EXPECT_FALSE(nc.ReadFile(t.home.file("missing.nc"), store));
  EXPECT_EQ(store.elCount, 0);
  EXPECT_EQ(read("", "nc", false), "");
}

TEST_F(Reader, ExtensionAndFile) {
  t.home.write("part.Nc", "G1 X1.5 Y2.25\n");
  ASSERT_TRUE(nc.ReadFile(t.home.file("part.Nc"), store));
  // The extension is kept in upper case, whatever case the file name uses.
  EXPECT_EQ(nc.extension, "NC");
  ASSERT_EQ(store.elCount, 1);
  EXPECT_EQ(store.el(0).x2, 1.5f);
  t.home.write("dir.d/plain", "G1 X1 Y1\n");
  // The dot in the folder name "dir.d" is not taken as the file's extension.
  ASSERT_TRUE(nc.ReadFile(t.home.file("dir.d/plain"), store));
  EXPECT_EQ(nc.extension, "");
}

TEST_F(Reader, GermanLocale) {
  GermanLocale de;
  REQUIRE_GERMAN_LOCALE(de);
  // The German locale writes numbers with a decimal comma, yet the points in the program still
  // read as decimal points.
  EXPECT_EQ(read("G1 X1.5 Y2.25\nG1 Z-0.5\nG1 X3\n"), "L 0,0>1.5,2.25; L 1.5,2.25>3,2.25 [Z-0.5]; ");
}

}  // namespace
