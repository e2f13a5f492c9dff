/*
 * Tests of NGer, which reads Gerber plot text into the store as lines, arcs and circles. Most
 * cases go through expectReads, which reads each input and compares the described elements ("LINE
 * x1 y1 x2 y2 @layer", "ARC cx cy r a1 a2" with "cw" when clockwise). Unless the input states
 * otherwise, coordinates carry four implied decimals in millimetres, so X10000 is 1 mm. The cases
 * cover traces, flashes of apertures and aperture macros, format and unit statements, polarity,
 * step and repeat, skipped commands, failing files and the reset of state between reads.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "formats/nger.h"
#include "readcases.h"
#include "store/ngraphic.h"
#include "testhome.h"

namespace {

using Lines = std::vector<std::string>;

using GerRead = ReaderOnStore<NGer>;

// Each case is read afresh into its own store through expectReads.
void runCases(const std::vector<ReadCase>& cases) { expectReads<NGer>(cases); }

// D02 moves without drawing and D01 draws from the current point. Arcs are centred on the start
// plus I,J: from (1,0) with I-1 J0 the centre is (0,0), and G02 to (0,-1) runs clockwise from 0 to
// 270 degrees. A block with no X, Y, I, J or G keeps the previous ones, and a G00 draw keeps the
// current point at (0,0).
TEST(Ger, TracesInTheFixedFormat) {
  runCases({
      {"move_then_draw", "X10000Y0D02*\nX20000Y0D01*\n", {"LINE 1 0 2 0 @default"}},
      {"coordinates_and_d01_are_modal", "X10000Y0D02*\nX20000D01*\nY10000*\n",
       {"LINE 1 0 2 0 @default", "LINE 2 0 2 1 @default"}},
      {"draw_to_the_same_point_is_kept", "X0Y0D02*\nX0Y0D01*", {"LINE 0 0 0 0 @default"}},
      {"inch_mode", "%MOIN*%\nX10000Y0D02*\nX20000Y0D01*", {"LINE 25.4 0 50.8 0 @default"}},
      {"g02_clockwise_around_position_plus_ij", "X10000Y0D02*\nG02X0Y-10000I-10000J0D01*",
       {"ARC 0 0 1 0 270 cw @default"}},
      {"g03_counter_clockwise", "X10000Y0D02*\nG03X0Y10000I-10000J0D01*",
       {"ARC 0 0 1 0 90 @default"}},
      {"g02_back_to_the_start_is_a_circle", "X10000Y0D02*\nG02X10000Y0I-10000J0D01*",
       {"CIRCLE 0 0 1 @default"}},
      {"arc_without_ij_reuses_last_centre",
       "X10000Y0D02*\nG03X0Y10000I-10000J0D01*\nX-10000Y0D01*",
       {"ARC 0 0 1 0 90 @default", "ARC 0 0 1 90 180 @default"}},
      {"missing_j_is_zero", "X10000Y0D02*\nG03X-10000Y0I-10000D01*",
       {"ARC 0 0 1 0 180 @default"}},
      {"zero_radius_makes_nothing", "X0Y0D02*\nG02X0Y0I0J0D01*\nG01X10000D01*",
       {"LINE 0 0 1 0 @default"}},
      {"mode_0_keeps_the_position", "X0Y0D02*\nG00X10000Y0D01*\nG01X20000D01*",
       {"LINE 0 0 2 0 @default"}},
      {"g_code_above_3_keeps_the_mode", "X0Y0D02*\nG75*\nG01*\nG74X10000D01*",
       {"LINE 0 0 1 0 @default"}},
      {"comment_is_not_read_for_coordinates", "X0Y0D02*\nG04 X50000Y50000 D01*\nX10000D01*",
       {"LINE 0 0 1 0 @default"}},
      {"colon_before_number", "X:10000Y:0D02*\nX:20000D01*", {"LINE 1 0 2 0 @default"}},
  });
}

// D03 flashes the selected aperture's outline at the point. Circle C takes a diameter: 0.0100 inch
// is 0.254 mm, so the radius is 0.127. Rectangles give four sides clockwise from the lower left,
// and obrounds give two sides and two half-circle arcs on the short ends. Polygon P,1X6 has six
// corners on a circle of diameter 1, the first at (0.5,0); a 45 degree turn moves that corner to
// (0.7071,0.7071), and the last field is a hole's diameter. Selecting an aperture stops drawing,
// so X20000 after D10 makes no line.
TEST(Ger, FlashesMakeApertureOutlines) {
  runCases({
      {"circle_in_inch", "%MOIN*%\n%ADD10C,0.0100*%\nD10*\nX10000Y20000D03*\n",
       {"CIRCLE 25.4 50.8 0.127 @default"}},
      {"rectangle_clockwise_from_lower_left", "%ADD11R,2X1*%\nD11*\nX0Y0D03*",
       {"LINE -1 -0.5 -1 0.5 @default", "LINE -1 0.5 1 0.5 @default",
        "LINE 1 0.5 1 -0.5 @default", "LINE 1 -0.5 -1 -0.5 @default"}},
      {"lower_case_x_gives_the_second_size", "%ADD11r,2x1*%\nD11*\nX0Y0D03*",
       {"LINE -1 -0.5 -1 0.5 @default", "LINE -1 0.5 1 0.5 @default",
        "LINE 1 0.5 1 -0.5 @default", "LINE 1 -0.5 -1 -0.5 @default"}},
      {"tall_obround", "%ADD12O,1X2*%\nD12*\nX0Y0D03*",
       {"LINE -0.5 -0.5 -0.5 0.5 @default", "ARC 0 0.5 0.5 180 0 cw @default",
        "LINE 0.5 0.5 0.5 -0.5 @default", "ARC 0 -0.5 0.5 0 180 cw @default"}},
      {"wide_obround", "%ADD12O,2X1*%\nD12*\nX0Y0D03*",
       {"LINE -0.5 -0.5 0.5 -0.5 @default", "ARC 0.5 0 0.5 270 90 @default",
        "LINE 0.5 0.5 -0.5 0.5 @default", "ARC -0.5 0 0.5 90 270 @default"}},
      {"d03_stays_in_effect", "%ADD10C,1*%\nD10*\nX0Y0D03*\nX10000Y0*",
       {"CIRCLE 0 0 0.5 @default", "CIRCLE 1 0 0.5 @default"}},
      {"flash_before_any_aperture_makes_nothing", "X0Y0D03*", {}},
      {"polygon_of_six_corners_the_first_on_x", "%ADD10P,1X6*%\nD10*\nX0Y0D03*",
       {"LINE 0.5 0 0.25 0.433 @default", "LINE 0.25 0.433 -0.25 0.433 @default",
        "LINE -0.25 0.433 -0.5 0 @default", "LINE -0.5 0 -0.25 -0.433 @default",
        "LINE -0.25 -0.433 0.25 -0.433 @default", "LINE 0.25 -0.433 0.5 0 @default"}},
      {"polygon_turned_with_a_hole", "%ADD10P,2X4X45X0.5*%\nD10*\nX0Y0D03*",
       {"LINE 0.7071 0.7071 -0.7071 0.7071 @default", "LINE -0.7071 0.7071 -0.7071 -0.7071 @default",
        "LINE -0.7071 -0.7071 0.7071 -0.7071 @default", "LINE 0.7071 -0.7071 0.7071 0.7071 @default",
        "CIRCLE 0 0 0.25 @default"}},
      {"circle_with_a_hole", "%ADD10C,1X0.4*%\nD10*\nX0Y0D03*",
       {"CIRCLE 0 0 0.5 @default", "CIRCLE 0 0 0.2 @default"}},
      {"d_code_in_a_comment_still_selects", "%ADD10C,0.2*%\nG04 select D10*\nX10000Y0D03*",
       {"CIRCLE 1 0 0.1 @default"}},
      {"aperture_select_turns_exposure_off", "%ADD10C,1*%\nX0Y0D02*\nX10000D01*\nD10*\nX20000*",
       {"LINE 0 0 1 0 @default"}},
      {"flash_then_exposure_off", "%ADD10C,1*%\nD10*\nX0Y0D03*\nD01*\nD02*\nX10000Y0D01*",
       {"CIRCLE 0 0 0.5 @default", "LINE 0 0 1 0 @default"}},
      {"aperture_number_1024_is_ignored", "%ADD1024C,1*%\nD1024*\nX0Y0D03*", {}},
      {"negative_aperture_number_is_ignored", "%ADD-5C,1*%\nX0Y0D03*", {}},
      {"add_must_be_exactly_that", "%ADDD10C,1*%\n%AD10C,1*%\nD10*\nX0Y0D03*", {}},
  });
}

// FS gives each axis's integer and decimal digit counts: with 46, X1000000 is 1. With T (trailing
// zeros omitted) and format 23, "1" is padded to "10000", which is 10 mm, and "-015" to "01500",
// which is -1.5. An explicit decimal point overrides the implied decimals, a block without its
// closing % is still read, and an FS that cannot be parsed leaves the default.
TEST(Ger, FormatStatementAndUnits) {
  runCases({
      {"six_decimals_in_millimetres", "%FSLAX46Y46*%\n%MOMM*%\nX1000000Y0D02*\nX2000000Y500000D01*",
       {"LINE 1 0 2 0.5 @default"}},
      {"five_decimals_in_inch", "%FSLAX25Y25*%\n%MOIN*%\nX100000Y0D02*\nX200000Y0D01*",
       {"LINE 25.4 0 50.8 0 @default"}},
      {"unit_after_the_format", "%MOIN*%\n%FSLAX24Y24*%\nX10000Y0D02*\nX20000Y0D01*",
       {"LINE 25.4 0 50.8 0 @default"}},
      {"trailing_zeros_omitted", "%FSTAX23Y23*%\n%MOMM*%\nX1Y0D02*\nX2Y1D01*\nX-015Y1D01*",
       {"LINE 10 0 20 10 @default", "LINE 20 10 -1.5 10 @default"}},
      {"explicit_decimal_point", "%FSLAX46Y46*%\nX1.5Y0D02*\nX2000000Y0D01*",
       {"LINE 1.5 0 2 0 @default"}},
      {"unclosed_blocks", "%MOIN*\n%FSLAX24Y24*\n%ADD10C,0.0100*\nD10*\nX10000Y0D03*",
       {"CIRCLE 25.4 0 0.127 @default"}},
      {"axes_with_their_own_decimals", "%FSLAX34Y25*%\nX10000Y100000D02*\nX20000D01*",
       {"LINE 1 1 2 1 @default"}},
      {"arc_offsets_follow_the_format", "%FSLAX46Y46*%\nX1000000Y0D02*\nG03X0Y1000000I-1000000J0D01*",
       {"ARC 0 0 1 0 90 @default"}},
      {"apertures_in_millimetres", "%FSLAX46Y46*%\n%MOMM*%\n%ADD10C,0.500000*%\nD10*\nX1000000Y1000000D03*",
       {"CIRCLE 1 1 0.25 @default"}},
      {"several_parameters_in_one_block", "%FSLAX46Y46*MOIN*%\nX1000000Y0D02*\nX2000000Y0D01*",
       {"LINE 25.4 0 50.8 0 @default"}},
      {"malformed_format_is_ignored", "%FSLAXY*%\nX10000Y0D02*\nX20000Y0D01*",
       {"LINE 1 0 2 0 @default"}},
  });
}

TEST(Ger, MacrosAreNeitherShapesNorCoordinates) {
  runCases({
      {"macro_name_starting_with_r_is_no_rectangle",
       "%AMRoundRect*\n21,1,$1,$2,0,0,45*%\n%ADD10RoundRect,1X1*%\nD10*\nX0Y0D03*",
       {"LINE 0 -0.7071 -0.7071 0 @default", "LINE -0.7071 0 0 0.7071 @default",
        "LINE 0 0.7071 0.7071 0 @default", "LINE 0.7071 0 0 -0.7071 @default"}},
      {"macro_body_holds_no_coordinates",
       "X0Y0D02*\n%AMBox*\n1,1,X0.5*\n21,1,Y2,1,0,0,0*%\nX10000Y0D01*",
       {"LINE 0 0 1 0 @default"}},
      {"attributes_are_parameters", "%TF.FileFunction,Copper,L1,Top*%\n%TO.N,X1*%\nX0Y0D02*\nX10000Y0D01*",
       {"LINE 0 0 1 0 @default"}},
  });
}

// Every primitive of an aperture macro, flashed at the origin unless said otherwise; values
// worked out by hand.
TEST(Ger, MacroPrimitivesAreFlashedAsOutlines) {
  // Builds a file defining macro M with the given body, aperture 10 on it with optional
  // parameters, then selects D10 and flashes once at "at".
  auto macro = [](const std::string& body, const std::string& params, const std::string& at = "X0Y0") {
    return "%AMM*\n" + body + "*%\n%ADD10M" + (params.empty() ? "" : "," + params) + "*%\nD10*\n" +
           at + "D03*\n";
  };
  runCases({
      {"circle_from_variables", macro("1,1,$1,$2,$3", "2X1X0").c_str(), {"CIRCLE 1 0 1 @default"}},
      {"circle_turned_about_the_origin", macro("1,1,2,1,0,90", "").c_str(), {"CIRCLE 0 1 1 @default"}},
      {"circle_at_the_flash_point", macro("1,1,2,1,0", "", "X100000Y20000").c_str(),
       {"CIRCLE 11 2 1 @default"}},
      {"vector_line", macro("20,1,0.5,0,0,2,0,0", "").c_str(),
       {"LINE 0 -0.25 0 0.25 @default", "LINE 0 0.25 2 0.25 @default",
        "LINE 2 0.25 2 -0.25 @default", "LINE 2 -0.25 0 -0.25 @default"}},
      {"centre_line_with_a_variable_set_in_the_macro", macro("$3=$1x2*\n21,1,$3,$2,0,0,0", "1X0.5").c_str(),
       {"LINE -1 -0.25 -1 0.25 @default", "LINE -1 0.25 1 0.25 @default",
        "LINE 1 0.25 1 -0.25 @default", "LINE 1 -0.25 -1 -0.25 @default"}},
      {"lower_left_line", macro("22,1,2,1,0,0,0", "").c_str(),
       {"LINE 0 0 0 1 @default", "LINE 0 1 2 1 @default", "LINE 2 1 2 0 @default",
        "LINE 2 0 0 0 @default"}},
      {"outline", macro("4,1,3,\n0,0,\n1,0,\n0,1,\n0,0,\n0", "").c_str(),
       {"LINE 0 0 1 0 @default", "LINE 1 0 0 1 @default", "LINE 0 1 0 0 @default"}},
      {"polygon", macro("5,1,4,0,0,2,0", "").c_str(),
       {"LINE 1 0 0 1 @default", "LINE 0 1 -1 0 @default", "LINE -1 0 0 -1 @default",
        "LINE 0 -1 1 0 @default"}},
      {"moire_rings_and_cross", macro("6,0,0,2,0.2,0.2,2,0.1,3,0", "").c_str(),
       {"CIRCLE 0 0 1 @default", "CIRCLE 0 0 0.8 @default", "CIRCLE 0 0 0.6 @default",
        "CIRCLE 0 0 0.4 @default", "LINE -1.5 -0.05 -1.5 0.05 @default",
        "LINE -1.5 0.05 1.5 0.05 @default", "LINE 1.5 0.05 1.5 -0.05 @default",
        "LINE 1.5 -0.05 -1.5 -0.05 @default", "LINE -0.05 -1.5 -0.05 1.5 @default",
        "LINE -0.05 1.5 0.05 1.5 @default", "LINE 0.05 1.5 0.05 -1.5 @default",
        "LINE 0.05 -1.5 -0.05 -1.5 @default"}},
      {"exposure_off_goes_to_the_layer_clear", macro("1,1,2,0,0*\n1,0,1,0,0", "").c_str(),
       {"CIRCLE 0 0 1 @default", "CIRCLE 0 0 0.5 @clear"}},
      {"comments_and_unknown_primitives", macro("0 a comment, with commas*\n9,1,2*\n1,1,1,0,0", "").c_str(),
       {"CIRCLE 0 0 0.5 @default"}},
      {"inch_macro", ("%MOIN*%\n" + macro("1,1,0.1,0,0", "")).c_str(), {"CIRCLE 0 0 1.27 @default"}},
  });
}

// Thermal 7 here has outer diameter 2, inner diameter 1 and gap 0.2; it yields four quarter pieces
// of four elements each, 16 in all.
TEST(Ger, ThermalPrimitiveIsFourPieces) {
  GerRead r;
  ASSERT_TRUE(r.read("%AMT*\n7,0,0,2,1,0.2,0*%\n%ADD10T*%\nD10*\nX0Y0D03*\n"));
  Lines d = describe(r.g);
  ASSERT_EQ(d.size(), 16u);
  // The first piece: the outer arc between the arms of the cross (half gap 0.1 on radius 1),
  // the arm's edge x = 0.1 from the outer to the inner circle, the inner arc (radius 0.5), the
  // edge y = 0.1 back out.
  EXPECT_EQ(d[0], "ARC 0 0 1 5.7392 84.2608 @default");
  // The arm edge x = 0.1 meets the outer circle at y = sqrt(1 - 0.01) = 0.995 and the inner at
  // sqrt(0.25 - 0.01) = 0.4899; the arc limits come from asin(0.1/1) = 5.7392 and asin(0.1/0.5) =
  // 11.537 degrees.
  EXPECT_EQ(d[1], "LINE 0.1 0.995 0.1 0.4899 @default");
  EXPECT_EQ(d[2], "ARC 0 0 0.5 11.537 78.463 @default");
  EXPECT_EQ(d[3], "LINE 0.4899 0.1 0.995 0.1 @default");
  // The second piece is the first turned by a quarter.
  EXPECT_EQ(d[4], "ARC 0 0 1 95.7392 174.2608 @default");
  EXPECT_EQ(d[5], "LINE -0.995 0.1 -0.4899 0.1 @default");
}

TEST(Ger, MacroArithmetic) {
  // The index is the variable number: $1 is 2, $2 is 5, and $9, beyond the list, reads as 0.
  std::vector<double> vars{0, 2, 5};
  struct {
    const char* text;
    double want;
  } cases[] = {{"1+2x3", 7},   {"(1+2)x3", 9}, {"-$1+4", 2},  {"$2/$1", 2.5}, {"1X2", 2},
               {"2-(-3)", 5},  {"$9", 0},      {" 1.5 ", 1.5}, {"10/4/5", 0.5}, {"2-1-1", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Preset to -1 so that a success that never wrote the result would fail the check.
    double v = -1;
    ASSERT_TRUE(gerMacroValue(c.text, vars, v));
    EXPECT_DOUBLE_EQ(v, c.want);
  }
  double v = 0;
  // Division by zero, an open bracket, a trailing operator, empty text, two numbers side by side,
  // a bare $ and a bare operator all fail.
  for (const char* bad : {"1/0", "(1+2", "1+", "", "1 2", "$", "x"}) EXPECT_FALSE(gerMacroValue(bad, vars, v)) << bad;
}

TEST(Ger, RealFileConventions) {
  runCases({
      {"bare_d03_flashes_at_the_current_point", "%ADD10C,1*%\nD10*\nX10000Y0D02*\nD03*",
       {"CIRCLE 1 0 0.5 @default"}},
      {"the_current_point_starts_at_the_origin", "Y10000D01*", {"LINE 0 0 0 1 @default"}},
      {"g70_without_mo", "G70*\nX10000Y0D02*\nX20000Y0D01*", {"LINE 25.4 0 50.8 0 @default"}},
      {"g71_without_mo", "G71*\nX10000Y0D02*\nX20000Y0D01*", {"LINE 1 0 2 0 @default"}},
      {"g70_applies_to_apertures_too", "G70*\n%ADD10C,0.1*%\nD10*\nX0Y0D03*",
       {"CIRCLE 0 0 1.27 @default"}},
      {"plus_signs", "X+10000Y+0D02*\nX+20000Y0D01*", {"LINE 1 0 2 0 @default"}},
      {"no_unit_and_two_digits_before_the_point_is_inch", "%FSLAX23Y23*%\nX1000Y0D02*\nX2000Y0D01*",
       {"LINE 25.4 0 50.8 0 @default"}},
      {"the_same_with_a_stated_unit_is_not", "%FSLAX23Y23*%\nG71*\nX1000Y0D02*\nX2000Y0D01*",
       {"LINE 1 0 2 0 @default"}},
      {"several_g_codes_in_one_block", "X10000Y0D02*\nG75G03X0Y10000I-10000J0D01*",
       {"ARC 0 0 1 0 90 @default"}},
      {"g74_picks_the_centre_signs", "G74*\nX10000Y0D02*\nG02X0Y-10000I10000J0D01*\n"
       "G03X10000Y0I0J10000D01*\nX0Y10000I10000J0D01*",
       {"ARC 0 0 1 0 270 cw @default", "ARC 0 0 1 270 0 @default", "ARC 0 0 1 0 90 @default"}},
      {"g74_back_to_the_start_is_nothing", "G74*\nX10000Y0D02*\nG02X10000Y0I10000J0D01*", {}},
      {"g75_back_to_the_start_is_a_circle", "G75*\nX10000Y0D02*\nG02X10000Y0I-10000J0D01*",
       {"CIRCLE 0 0 1 @default"}},
      {"g75_more_than_a_quadrant", "G75*\nX10000Y0D02*\nG03X0Y-10000I-10000J0D01*",
       {"ARC 0 0 1 0 270 @default"}},
      {"clear_polarity_on_its_own_layer",
       "%ADD10C,1*%\n%LPC*%\nD10*\nX0Y0D03*\nX0Y0D02*\nD01*X10000D01*\n%LPD*%\nD10*\nX10000Y0D03*",
       {"CIRCLE 0 0 0.5 @clear", "LINE 0 0 1 0 @clear", "CIRCLE 1 0 0.5 @default"}},
      {"step_and_repeat", "%ADD10C,1*%\n%SRX2Y2I2.0J3.0*%\nD10*\nX0Y0D03*\n%SR*%\nX100000Y0D03*",
       {"CIRCLE 0 0 0.5 @default", "CIRCLE 2 0 0.5 @default", "CIRCLE 0 3 0.5 @default",
        "CIRCLE 2 3 0.5 @default", "CIRCLE 10 0 0.5 @default"}},
      {"step_and_repeat_closed_by_the_end_in_inch",
       "%MOIN*%\n%ADD10C,0.1*%\n%SRX2Y1I1J0*%\nD10*\nX0Y0D03*\nM02*",
       {"CIRCLE 0 0 1.27 @default", "CIRCLE 25.4 0 1.27 @default"}},
  });
}

TEST(Ger, SkippedCommandsAreCounted) {
  GerRead r;
  ASSERT_TRUE(r.read("%IPNEG*%\nG12*\nX0Y0D02*\nG12*\n%ADD10Nope*%\nD10*\nX1D03*"));
  std::string got;
  for (const NSkipped& s : r.reader.skipped.items())
    got += s.what + " x" + std::to_string(s.count) + " line " + std::to_string(s.line) + "; ";
  EXPECT_EQ(got, "%IP x1 line 1; G12 x2 line 2; macro Nope not defined x1 line 7; ");
}

TEST(Ger, BoardFixtureGrowsBeyondTheCount) {
  GerRead r;
  ASSERT_TRUE(r.reader.ReadFile(MILLVANE_TEST_DATA "/formats/board_mm.gbr", r.g));
  // 9 coordinate lines sized the array; the pads add more, and no element is overwritten.
  EXPECT_EQ(r.reader.count, 9u);
  EXPECT_EQ(describe(r.g),
            (Lines{"LINE 0 0 20 0 @default", "LINE 20 0 20 10 @default",
                   "ARC 10 10 10 0 90 @default", "LINE 10 20 0 10 @default",
                   "LINE 0 10 0 0 @default", "LINE 4 4.5 4 5.5 @default",
                   "LINE 4 5.5 6 5.5 @default", "LINE 6 5.5 6 4.5 @default",
                   "LINE 6 4.5 4 4.5 @default", "LINE 14.5 4.5 14.5 5.5 @default",
                   "ARC 15 5.5 0.5 180 0 cw @default", "LINE 15.5 5.5 15.5 4.5 @default",
                   "ARC 15 4.5 0.5 0 180 cw @default", "CIRCLE 10 5 0.25 @default",
                   "LINE 9.4 4.6 9.4 5.4 @default", "LINE 9.4 5.4 10.6 5.4 @default",
                   "LINE 10.6 5.4 10.6 4.6 @default", "LINE 10.6 4.6 9.4 4.6 @default"}));
  EXPECT_TRUE(storeUsable(r.g));
  // Busy states are balanced, progress ends once and the one layer is "default".
  EXPECT_EQ(r.t.port.busyDepth, 0);
  EXPECT_EQ(r.t.port.progressEnds, 1);
  ASSERT_EQ(r.t.port.layers().items().size(), 1u);
  EXPECT_EQ(r.t.port.layers().items()[0].name, "default");
}

// Rounded-rectangle pads as current EDA tools write them: each flash of the macro gives the
// outline's four sides, the four corner circles and the four edge strips (four sides each).
TEST(Ger, RoundRectFixture) {
  GerRead r;
  ASSERT_TRUE(r.reader.ReadFile(MILLVANE_TEST_DATA "/formats/roundrect_pads.gbr", r.g));
  Lines d = describe(r.g);
  // Each pad gives 24 elements (four sides, four corner circles, four strips of four sides) and
  // the trace adds a line and an arc: 2 * 24 + 2.
  ASSERT_EQ(d.size(), 2u * 24u + 2u);
  // The pad at (10, 5) is 2 x 3 mm with corners of radius 0.25 at (9, 3.5) ... (9, 6.5).
  EXPECT_EQ(d[0], "LINE 9 3.5 11 3.5 @default");
  EXPECT_EQ(d[4], "CIRCLE 9 3.5 0.25 @default");
  EXPECT_EQ(d[7], "CIRCLE 9 6.5 0.25 @default");
  // The strip along the lower side: 0.5 wide about the line from (9, 3.5) to (11, 3.5).
  EXPECT_EQ(d[8], "LINE 9 3.25 9 3.75 @default");
  EXPECT_EQ(d[9], "LINE 9 3.75 11 3.75 @default");
  // The second pad is the first moved by 10 mm.
  EXPECT_EQ(d[24], "LINE 19 3.5 21 3.5 @default");
  // The trace, and its half circle in multi-quadrant mode.
  EXPECT_EQ(d[48], "LINE 11 5 15 5 @default");
  EXPECT_EQ(d[49], "ARC 17 5 2 180 0 @default");
  EXPECT_TRUE(r.reader.skipped.empty());
}

TEST(Ger, ManyFlashesKeepEveryElement) {
  std::string file = "%ADD10R,1X1*%\nD10*\n";
  for (int i = 0; i < 5000; ++i) file += "X" + std::to_string(i * 20000) + "Y0D03*\n";
  GerRead r;
  ASSERT_TRUE(r.read(file));
  // 5000 square flashes of four sides each make 20000 elements.
  ASSERT_EQ(r.g.elCount, 20000);
  // The last pad's last side, and the first pad's first side, both intact.
  EXPECT_FLOAT_EQ(r.g.el(19999).x1, 9998.5f);
  EXPECT_FLOAT_EQ(r.g.el(0).x1, -0.5f);
  EXPECT_TRUE(storeUsable(r.g));
}

TEST(Ger, InchFixtureWithoutFormatStatement) {
  GerRead r;
  ASSERT_TRUE(r.reader.ReadFile(MILLVANE_TEST_DATA "/formats/outline_inch.ger", r.g));
  Lines d = describe(r.g);
  ASSERT_EQ(d.size(), 6u);
  EXPECT_EQ(d[0], "LINE 0 0 25.4 0 @default");
  EXPECT_EQ(d[1], "ARC 38.1 0 12.7 180 0 cw @default");
  EXPECT_EQ(d[2], "LINE 75.819 -0.381 76.581 -0.381 @default");
}

TEST(Ger, SameResultUnderCommaLocale) {
  GermanLocale de;
  REQUIRE_GERMAN_LOCALE(de);
  GerRead r;
  // Decimal points in aperture sizes and explicit coordinates must still be read under a locale
  // whose decimal mark is a comma: the 1.5 by 0.25 rectangle at (1,0) spans x 0.25 to 1.75.
  ASSERT_TRUE(r.read("%ADD10C,0.5*%\n%ADD11R,1.5X0.25*%\nD10*\nX0Y0D03*\nD11*\nX10000Y0D03*\n"
                     "%FSLAX46Y46*%\nX1.5Y0.25D02*\nX2000000Y0D01*"));
  EXPECT_EQ(describe(r.g),
            (Lines{"CIRCLE 0 0 0.25 @default", "LINE 0.25 -0.125 0.25 0.125 @default",
                   "LINE 0.25 0.125 1.75 0.125 @default", "LINE 1.75 0.125 1.75 -0.125 @default",
                   "LINE 1.75 -0.125 0.25 -0.125 @default", "LINE 1.5 0.25 2 0 @default"}));
}

TEST(Ger, NoCoordinateLinesCannotBeOpened) {
  struct {
    const char* name;
    std::string input;
  } cases[] = {
      {"empty", ""},
      {"parameters_only", "%MOIN*%\n%ADD10C,1*%\nD10*\nM02*\n"},
      {"macro_only", "%AMX*\n1,1,X1,Y1*%"},
      {"lower_case_and_blank_first", "x10000y0d02*\n\n X20000D01*"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GerRead r;
    // A valid read first fills the store, so the test can see that the failing read empties it.
    ASSERT_TRUE(r.read("X0Y0D02*\nX1D01*"));
    EXPECT_FALSE(r.read(c.input));
    EXPECT_EQ(r.g.elCount, 0);
    EXPECT_EQ(r.g.countLayers(), 0);
    EXPECT_TRUE(storeUsable(r.g));
    EXPECT_EQ(r.t.port.busyDepth, 0);
  }
}

TEST(Ger, BadInputLeavesAUsableStore) {
  struct {
    const char* name;
    std::string input;
  } cases[] = {
      {"truncated", "%FSLAX46Y46*%\n%ADD10C,0.5*%\nD10*\nX1000000Y10"},
      {"truncated_parameter", "%ADD10C,"},
      {"binary", std::string("\x00\xffX\x80Y\x01*%\xfe%D03*\x00", 14)},
      {"huge", "X99999999999999999999999999999999999999999Y0D02*\nX1D01*\nG02X5I1e38J1e38D01*\n"
               "%ADD10C,1e39X1e39*%\nD10*\nX0Y0D03*\n%ADD11R,3e38X3e38*%\nD11*\nX1Y1D03*"},
      {"huge_format", "%FSLAX99Y99*%\nX99999999999999999999999999999999999999999999999999Y0D02*\n"
                      "X1D01*\n%FSTAX99Y99*%\nX1Y1D01*"},
      {"nan_inf", "XnanYinfD02*\nXINFY1D01*\n%ADD10C,nan*%\nD10*\nX0Y0D03*\n%ADD11O,infXnan*%\nD11*\nX0Y0D03*"},
      {"huge_codes", "D99999999999999999999*\nG99999999999999*\nX0Y0D03*\nD-1*"},
      {"unclosed_macro", "%AMX*\nX1Y1D01*\nX2Y2D01*"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GerRead r;
    // Only the store's usability is checked; what the read returns is not.
    r.read(c.input);
    EXPECT_TRUE(storeUsable(r.g));
  }
}

TEST(Ger, FilesThatCannotBeReadGiveFalseAndAnEmptyStore) {
  GerRead r;
  ASSERT_TRUE(r.read("X0Y0D02*\nX1D01*"));
  EXPECT_FALSE(r.reader.ReadFile(r.t.home.file("missing.gbr"), r.g));
  EXPECT_EQ(r.g.elCount, 0);
  EXPECT_FALSE(r.reader.ReadFile(r.t.home.path(), r.g));
  // A root user could read the file despite mode 0, so the check is skipped then.
  if (geteuid() != 0) {  // root reads every file
    r.t.home.write("locked.gbr", "X0Y0D02*\nX1D01*");
    ASSERT_EQ(chmod(r.t.home.file("locked.gbr").c_str(), 0), 0);
    EXPECT_FALSE(r.reader.ReadFile(r.t.home.file("locked.gbr"), r.g));
    EXPECT_EQ(r.g.elCount, 0);
  }
  EXPECT_EQ(r.g.elCount, 0);
  EXPECT_TRUE(storeUsable(r.g));
}

TEST(Ger, LogsCountAndElements) {
  GerRead r;
  r.t.env.ini.LogFile = 1;
  ASSERT_TRUE(r.read("%ADD10R,1X1*%\nD10*\nX0Y0D03*"));
  std::string log = readFile(r.t.env.ini.logPath());
  // The count section reports 1 coordinate line, while the load section reports 4 elements, the
  // four sides of the flashed square.
  EXPECT_NE(log.find("\nCount GER-Elements\nElements in GER: 1 \n"), std::string::npos) << log;
  EXPECT_NE(log.find("\nLoad GER-File\nI read... 4 \n...Elements\n"), std::string::npos) << log;
}

TEST(Ger, EachReadStartsAfresh) {
  GerRead r;
  ASSERT_TRUE(r.read("%MOIN*%\n%FSLAX46Y46*%\n%ADD10C,1*%\nD10*\nX0Y0D01*"));
  EXPECT_TRUE(r.reader.exposure);
  // No unit, format, aperture or exposure carries over into the next read.
  ASSERT_TRUE(r.read("X0Y0D03*\nX10000Y0*\nX20000Y0*"));
  EXPECT_EQ(describe(r.g), (Lines{}));
  ASSERT_TRUE(r.read("X10000Y0D02*\nX20000Y0D01*"));
  // The default of four decimals in millimetres is back: X10000 is 1 mm, not the first file's inch
  // with six decimals.
  EXPECT_EQ(describe(r.g), (Lines{"LINE 1 0 2 0 @default"}));
}

}  // namespace
