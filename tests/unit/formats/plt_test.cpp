/*
 * Tests the HP-GL reader NPlt. Most tests are tables: each input is read into a fresh store
 * through expectReads, and describe() of the store is compared entry by entry, one "KIND numbers
 * @layer" string per element. The other tests drive a PltRead directly to check label placement,
 * skipped-command reporting, pen layers, CountElements, the progress values and busy cursor
 * recorded by the test port, locale independence, bad input and unreadable files. Coordinates are
 * millimetres until IN switches to plotter units, 40 to the millimetre.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "formats/nplt.h"
#include "readcases.h"
#include "store/ngraphic.h"
#include "testhome.h"

namespace {

using Lines = std::vector<std::string>;

using PltRead = ReaderOnStore<NPlt>;

// Every case gets its own ReaderOnStore inside expectReads, so no pen position, scale, terminator
// or layer carries over from one case to the next.
void runCases(const std::vector<ReadCase>& cases) { expectReads<NPlt>(cases); }

TEST(Plt, PenCommands) {
  // Worked example for the first case: after IN, PD4000,0 is 4000 / 40 = 100 mm, and SP1 puts the
  // line on layer "1". Without SP the layer is "default". A PD pair equal to the pen position, or
  // within float rounding of it, adds no element.
  runCases({
      {"in_scales_plotter_units_pen_names_layer", "IN;SP1;PU0,0;PD4000,0;",
       {"LINE 0 0 100 0 @1"}},
      {"without_in_units_are_millimetres", "PU0,0;PD10,0;", {"LINE 0 0 10 0 @default"}},
      // BP and CO take numbers and quoted strings; the next command may follow without a ';'.
      {"bp_followed_by_in", "BPINPA0,0;PD4000,0;", {"LINE 0 0 100 0 @default"}},
      {"bp_with_a_name_then_in", "BP1,\"a;b\"IN;PA0,0;PD4000,0;", {"LINE 0 0 100 0 @default"}},
      {"commands_in_a_comment_are_text", "CO\"IN;PD9,9\"PA0,0;PD40,0;", {"LINE 0 0 40 0 @default"}},
      {"pd_draws_each_pair", "PU0,0;PD10,0,10,10,0,10;",
       {"LINE 0 0 10 0 @default", "LINE 10 0 10 10 @default", "LINE 10 10 0 10 @default"}},
      {"pa_moves_with_the_pen_up", "PU;PA100,100;PA200,200;", {}},
      {"pa_draws_with_the_pen_down", "PU;PA100,100;PD;PA200,200", {"LINE 100 100 200 200 @default"}},
      {"pd_to_the_same_point_draws_nothing", "PU5,5;PD5,5,5.00004,5;PD6,5",
       {"LINE 5 5 6 5 @default"}},
      {"pr_relative_skips_zero_steps", "PU5,5;PD;PR10,0,0,0,0,10;",
       {"LINE 5 5 15 5 @default", "LINE 15 5 15 15 @default"}},
      {"pr_with_pen_up_moves", "PU5,5;PR10,0;PR0,10", {}},
      {"pr_makes_pu_and_pd_relative", "PU5,5;PR;PD10,0;PU0,5;PD-10,0;PA;PD0,0",
       {"LINE 5 5 15 5 @default", "LINE 15 10 5 10 @default", "LINE 5 10 0 0 @default"}},
      {"pu_moves_without_drawing", "PD;PU3,4;PD3,5", {"LINE 3 4 3 5 @default"}},
      {"odd_number_is_ignored", "PU0,0;PD10,0,5;", {"LINE 0 0 10 0 @default"}},
      {"blank_separated_numbers", "PU0 0;PD 10 0", {"LINE 0 0 10 0 @default"}},
      {"plus_signs_and_decimals", "PU+0.5,0.25;PD-10.5,+1e1", {"LINE 0.5 0.25 -10.5 10 @default"}},
      {"blanks_before_commands", "PU0,0; PD10,0;PD5,5",
       {"LINE 0 0 10 0 @default", "LINE 10 0 5 5 @default"}},
      {"lower_case_commands", "PU0,0;pd10,0;", {"LINE 0 0 10 0 @default"}},
      {"separators_mixed", "PU0,0:PD1,0\nPD1,1\r\nPD0,1;\r\rPD0,0",
       {"LINE 0 0 1 0 @default", "LINE 1 0 1 1 @default", "LINE 1 1 0 1 @default",
        "LINE 0 1 0 0 @default"}},
      {"unreadable_number_ends_the_list", "PU0,0;PD10,0,-,5,5", {"LINE 0 0 10 0 @default"}},
      {"in_scales_only_later_commands", "PU0,0;PD40,0;IN;PD80,0",
       {"LINE 0 0 40 0 @default", "LINE 1 0 2 0 @default"}},
      {"pd_first_starts_at_origin", "PD1,1", {"LINE 0 0 1 1 @default"}},
      {"ci_draws_a_circle_lb_a_text", "PU0,0;PD;CI10;LBHello\x03;PU1,1",
       {"CIRCLE 0 0 10 @default", "TEXT Hello @default"}},
  });
}

// The expected ARC gives centre x and y, radius, start and end angle. From pen 10,0 around 0,0
// with sweep 90 this is "ARC 0 0 10 0 90", and the pen ends at 0,10.
TEST(Plt, ArcCommands) {
  // Negative sweeps are kept as start 0 and end 270 marked cw. A sweep of 360 or more, of either
  // sign, gives a single CIRCLE. An AA without a sweep reuses the last one and starts at the pen's
  // new angle, so the second arc runs from 90 to 180.
  runCases({
      {"aa_counter_clockwise_then_pen_at_end", "PU10,0;PD;AA0,0,90;PD0,0",
       {"ARC 0 0 10 0 90 @default", "LINE 0 10 0 0 @default"}},
      {"aa_negative_sweep_is_clockwise", "PU10,0;PD;AA0,0,-90;",
       {"ARC 0 0 10 0 270 cw @default"}},
      {"aa_full_turn_circle_pen_back_at_its_start", "PU0,10;PD;AA0,0,360;PD0,0",
       {"CIRCLE 0 0 10 @default", "LINE 0 10 0 0 @default"}},
      {"aa_minus_full_turn_is_circle", "PU0,10;PD;AA0,0,-360;", {"CIRCLE 0 0 10 @default"}},
      {"ar_centre_relative_to_pen", "PU10,0;PD;AR-10,0,90;", {"ARC 0 0 10 0 90 @default"}},
      {"arc_with_pen_up_moves_along_it", "PU10,0;AA0,0,90;PD0,0",
       {"LINE 0 10 0 0 @default"}},
      {"missing_sweep_keeps_last", "PU10,0;PD;AA0,0,90;AA0,0;",
       {"ARC 0 0 10 0 90 @default", "ARC 0 0 10 90 180 @default"}},
      {"arc_without_numbers_draws_nothing", "PU10,0;PD;AA;", {}},
      {"centre_on_pen_draws_nothing", "PU10,0;PD;AA10,0,90;AR0,0,90", {}},
      {"scaled_arc", "IN;PU400,0;PD;AA0,0,90;", {"ARC 0 0 10 0 90 @default"}},
      {"zero_sweep_draws_nothing", "PU10,0;PD;AA0,0,0;", {}},
      {"sweep_beyond_a_turn_is_one_circle", "PU10,0;PD;AA0,0,450;", {"CIRCLE 0 0 10 @default"}},
      {"fourth_number_ignored", "PU10,0;PD;AA0,0,90,5;", {"ARC 0 0 10 0 90 @default"}},
  });
}

// HP-GL as plotters take it; values worked out by hand (40 plotter units to the millimetre
// after IN).
TEST(Plt, AsPlottersAcceptIt) {
  // Worked scalings. IP0,0,8000,4000 is a 200 by 100 mm window, and isotropic SC 0..100 fits a 100
  // mm square centred in it, so user 0,0 lands at 50,0. With point-factor SC, PD10,10 is 10 x 2 =
  // 20 units (0.5 mm) and 10 x 4 = 40 units (1 mm) from P1 at 25,25. RO90 turns 400 units along x
  // into 10 mm along y. EA, ER and RA each give the same four edges and leave the pen at 1,1. In
  // the DT case, the pen stands 8.55 mm on after three characters.
  runCases({
      {"no_separators", "INSP1PU0,0PD4000,0,4000,4000",
       {"LINE 0 0 100 0 @1", "LINE 100 0 100 100 @1"}},
      {"line_ends_and_numbers_over_lines", "PU0,0\nPD10,0,\n10,10\nPD0,10",
       {"LINE 0 0 10 0 @default", "LINE 10 0 10 10 @default", "LINE 10 10 0 10 @default"}},
      {"signs_separate_numbers", "PU0,0;PD10-5+3,4", {"LINE 0 0 10 -5 @default", "LINE 10 -5 3 4 @default"}},
      {"several_points_per_pu", "PU0,0,5,5;PD6,5", {"LINE 5 5 6 5 @default"}},
      {"ip_and_sc", "IN;IP0,0,4000,4000;SC0,100,0,100;PU0,0;PD100,100", {"LINE 0 0 100 100 @default"}},
      {"sc_isotropic_centred", "IN;IP0,0,8000,4000;SC0,100,0,100,1;PU0,0;PD100,100",
       {"LINE 50 0 150 100 @default"}},
      {"sc_isotropic_left_bottom", "IN;IP0,0,8000,4000;SC0,100,0,100,1,0,0;PU0,0;PD100,100",
       {"LINE 0 0 100 100 @default"}},
      {"sc_point_factor", "IN;IP1000,1000;SC0,2,0,4,2;PU0,0;PD10,10", {"LINE 25 25 25.5 26 @default"}},
      {"sc_off", "IN;SC0,100,0,100;SC;PU0,0;PD40,0", {"LINE 0 0 1 0 @default"}},
      {"ip_after_sc_scales_anew", "IN;SC0,10,0,10;IP0,0,400,400;PU0,0;PD10,10", {"LINE 0 0 10 10 @default"}},
      {"sc_mirrored_arc_turns_the_other_way", "IN;IP0,0,400,400;SC10,0,0,10;PU0,0;PD;AA5,0,90",
       {"ARC 5 0 5 0 270 cw @default"}},
      {"ro_90", "IN;RO90;PU0,0;PD400,0", {"LINE 0 0 0 10 @default"}},
      {"edge_rectangles", "PU1,1;EA3,4;ER2,3;RA3,4;PD2,1",
       {"LINE 1 1 1 4 @default", "LINE 1 4 3 4 @default", "LINE 3 4 3 1 @default", "LINE 3 1 1 1 @default",
        "LINE 1 1 1 4 @default", "LINE 1 4 3 4 @default", "LINE 3 4 3 1 @default", "LINE 3 1 1 1 @default",
        "LINE 1 1 1 4 @default", "LINE 1 4 3 4 @default", "LINE 3 4 3 1 @default", "LINE 3 1 1 1 @default",
        "LINE 1 1 2 1 @default"}},
      {"wedges", "PU0,0;EW10,0,90;WG5,0,360",
       {"LINE 0 0 10 0 @default", "ARC 0 0 10 0 90 @default", "LINE 0 10 0 0 @default",
        "CIRCLE 0 0 5 @default"}},
      {"polygon_drawn_once_by_ep_or_fp", "PU0,0;PM0;PD10,0,10,10;PM2;FP;EP;PU20,0",
       {"LINE 0 0 10 0 @default", "LINE 10 0 10 10 @default", "LINE 10 10 0 0 @default"}},
      {"polygon_without_ep_draws_nothing", "PU0,0;PM0;PD10,0;PM2;PU5,5", {}},
      {"polygon_closed_with_the_pen_up_leaves_out_the_closing_edge",
       "PU0,0;PM0;PD10,0,10,10;PU;PM2;EP", {"LINE 0 0 10 0 @default", "LINE 10 0 10 10 @default"}},
      // Base 64: 10 is 20 (sign in the lowest bit), one closing digit 191 + 20; -5 is 11.
      {"polyline_encoded", "PE<=\xbf\xbf\xd3\xbf\xbf\xca;",
       {"LINE 0 0 10 0 @default", "LINE 10 0 10 -5 @default"}},
      // Fraction bits 1 halve the steps; in base 32 (after 7) the closing digits are 95 and up.
      {"polyline_encoded_fraction_and_seven_bits", "PE>\xc1\xd3\xbf;PE7_j;",
       {"LINE 0 0 5 0 @default", "LINE 5 0 5 -5 @default"}},
      {"polyline_encoded_pen", "PE:\xc5\xd3\xbf;", {"LINE 0 0 10 0 @3"}},
      {"symbols_at_every_point", "SM*;PU0,0;PD10,0;SM;PD20,0",
       {"TEXT * @default", "LINE 0 0 10 0 @default", "TEXT * @default", "LINE 10 0 20 0 @default"}},
      {"labels_one_text_per_line", "PU0,0;LBone\r\ntwo\x03", {"TEXT one @default", "TEXT two @default"}},
      {"label_terminator_of_dt", "DT@;PU0,0;LBa;b@;PD0,0",
       {"TEXT a;b @default", "LINE 8.55 0 0 0 @default"}},
      {"device_control_around_the_plot", "\x1b.(;\x1b.I81;;17:IN;PU0,0;PD40,0;\x1b.)",
       {"LINE 0 0 1 0 @default"}},
      {"printer_language_around_the_plot",
       "\x1b" "E\x1b%-12345X@PJL ENTER LANGUAGE=HPGL2\r\n\x1b%0BIN;PU0,0;PD40,0;\x1b%0A\x1b" "E",
       {"LINE 0 0 1 0 @default"}},
  });
}

// SI0.5,1 gives characters 5 mm wide and 10 mm high. DI0,1 writes along +y, so a1 is 90. The pen
// starts at 400,400 units, which is 10,10 mm.
TEST(Plt, LabelsTakeDirectionAndSizeAndMoveThePen) {
  PltRead r;
  ASSERT_TRUE(r.read("IN;PU400,400;DI0,1;SI0.5,1;LBAB\x03PD400,2000"));
  ASSERT_EQ(r.g.elCount, 2);
  const NElement& t = r.g.el(0);
  ASSERT_TRUE(t.has(TEXT));
  EXPECT_STREQ(t.textPtr(), "AB");
  EXPECT_FLOAT_EQ(t.x1, 10);
  EXPECT_FLOAT_EQ(t.y1, 10);
  EXPECT_FLOAT_EQ(t.y2, 10);  // height: 1 cm
  EXPECT_FLOAT_EQ(t.a1, 90);  // along +y
  // Two characters of 1.5 x 5 mm each: the pen stands 15 mm further on.
  EXPECT_EQ(describe(r.g)[1], "LINE 10 25 10 50 @default");
  // A second line starts two heights below the first, back at its start.
  ASSERT_TRUE(r.read("IN;PU400,400;SI0.2,0.3;LBab\r\ncd\x03"));
  // The second read has a height of 3 mm, so the second text line sits at 10 - 2 x 3 = 4 and
  // starts again at x 10.
  ASSERT_EQ(r.g.elCount, 2);
  EXPECT_FLOAT_EQ(r.g.el(1).x1, 10);
  EXPECT_FLOAT_EQ(r.g.el(1).y1, 4);
}

// What a plotting library writes for HP-GL/2: begin plot, page size, P1/P2 and scaling, glyphs
// and curves as polygons edged with EP (the second one left open with PU before PM2), a label
// with its own terminator, an encoded polyline for pen 2.
TEST(Plt, DriverFixture) {
  PltRead r;
  // The first polygon is edged closed and gives four lines. The second polygon was left open and
  // gives two.
  ASSERT_TRUE(r.reader.ReadFile(MILLVANE_TEST_DATA "/formats/driver_output.hpgl", r.g));
  // 10000 user units on 8128 plotter units of 0.025 mm: a user unit is 0.02032 mm.
  EXPECT_EQ(describe(r.g),
            (Lines{"LINE 20.32 20.32 40.64 20.32 @1", "LINE 40.64 20.32 40.64 40.64 @1",
                   "LINE 40.64 40.64 20.32 40.64 @1", "LINE 20.32 40.64 20.32 20.32 @1",
                   "LINE 60.96 20.32 81.28 20.32 @1", "LINE 81.28 20.32 81.28 40.64 @1",
                   "TEXT Label @1", "LINE 0 0 2.032 0 @2", "LINE 2.032 0 2.032 2.032 @2"}));
  // Element 6 is the label, which comes between the pen-1 polygons and the pen-2 polyline.
  const NElement& label = r.g.el(6);
  EXPECT_FLOAT_EQ(label.y2, 5);   // SI height 0.5 cm
  EXPECT_FLOAT_EQ(label.a1, 90);  // DI 0,1
  // BP, PS, WU, LT, PW and PG change nothing drawn: not reported as skipped.
  EXPECT_TRUE(r.reader.skipped.empty());
}

// LO picks the anchor. With the default 2.7 mm character height, LO6 puts the baseline a full
// height below the pen, and LO2 puts it half a height (1.35 mm) below.
TEST(Plt, LabelOriginPlacesTheText) {
  PltRead r;
  ASSERT_TRUE(r.read("PU0,0;LO6;LBab\x03PU0,0;LO7;LBcd\x03PU0,0;LO2;LBef\x03"));
  ASSERT_EQ(r.g.elCount, 3);
  // Centre top: centred, the baseline a character height (2.7 mm) below the pen.
  EXPECT_TRUE(r.g.el(0).has(CENTER));
  EXPECT_FLOAT_EQ(r.g.el(0).y1, -2.7f);
  // Right bottom: right-aligned on the pen.
  EXPECT_TRUE(r.g.el(1).has(RIGHT));
  EXPECT_FLOAT_EQ(r.g.el(1).y1, 0.0f);
  // Left middle: half a height below.
  EXPECT_FALSE(r.g.el(2).has(CENTER | RIGHT));
  EXPECT_FLOAT_EQ(r.g.el(2).y1, -1.35f);
}

TEST(Plt, UnknownCommandsAreCounted) {
  PltRead r;
  ASSERT_TRUE(r.read("PU0,0;XX1;\nZQ;XX2;VS10;BZ1,1,2,2,3,3;PD1,1"));
  std::string got;
  for (const NSkipped& s : r.reader.skipped.items())
    got += s.what + " x" + std::to_string(s.count) + " line " + std::to_string(s.line) + " [" +
           s.text + "]; ";
  EXPECT_EQ(got, "XX x2 line 1 [XX1]; ZQ x1 line 2 [ZQ]; BZ x1 line 2 [BZ1,1,2,2,3,3]; ");
}

// SP without a number keeps the current pen, and before any pen it means pen 0. Each pen becomes a
// layer named by its number.
TEST(Plt, PensBecomeLayers) {
  runCases({
      {"sp_without_number_keeps_pen", "SP3;PU0,0;PD1,0;SP;PD2,0",
       {"LINE 0 0 1 0 @3", "LINE 1 0 2 0 @3"}},
      {"sp_first_without_number_is_pen_0", "SP;PU0,0;PD1,0", {"LINE 0 0 1 0 @0"}},
      {"pens_switch", "SP1;PU0,0;PD1,0;SP2;PD2,0;SP1;PD3,0",
       {"LINE 0 0 1 0 @1", "LINE 1 0 2 0 @2", "LINE 2 0 3 0 @1"}},
  });
  PltRead r;
  ASSERT_TRUE(r.read("SP2;PU0,0;PD1,0;SP10;PD2,0"));
  // Layers exist for every pen named plus "default"; the layer window shows them, sorted.
  ASSERT_EQ(r.g.countLayers(), 3);
  const auto& items = r.t.port.layers().items();
  ASSERT_EQ(items.size(), 3u);
  // Layer names sort as strings, so "10" comes before "2".
  EXPECT_EQ(items[0].name, "10");
  EXPECT_EQ(items[1].name, "2");
  EXPECT_EQ(items[2].name, "default");
}

// CountElements gives the size to reserve before reading. Empty input still counts 1, and
// lower-case commands count like upper case.
TEST(Plt, CountCoversEveryElement) {
  struct {
    const char* name;
    const char* input;
    int count;
  } cases[] = {
      {"one_for_nothing", "", 1},
      {"pairs_and_arcs", "PD1,2,3,4;AA0,0,90;CI5;AT1,2,3,4;AR1,1,1;PA1,1;PR1,1,2;PU5,5", 9},
      {"lower_case_counted", "pd1,2;aa0,0,90", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestEnv t;
    NPlt plt(t.env);
    // The input is loaded without being drawn, so only the count is checked and no store is
    // involved.
    ASSERT_TRUE(plt.LoadBytes(c.input));
    EXPECT_EQ(plt.CountElements(), c.count);
  }
}

TEST(Plt, ReadFileFixtureWithProgressAndCursor) {
  PltRead r;
  // This file uses pens 1 and 2, which together with "default" make the 3 layers checked below.
  ASSERT_TRUE(r.reader.ReadFile(MILLVANE_TEST_DATA "/formats/square_pens.plt", r.g));
  EXPECT_EQ(describe(r.g),
            (Lines{"LINE 0 0 50 0 @1", "LINE 50 0 50 50 @1", "LINE 50 50 0 50 @1",
                   "LINE 0 50 0 0 @1", "ARC 25 25 10 0 180 @2", "CIRCLE 15 25 5 @2",
                   "CIRCLE 25 25 5 @2"}));
  EXPECT_EQ(r.g.elCapacity, 8);  // 1 + 4 pairs + 3 arc and circle commands
  EXPECT_EQ(r.t.port.busyDepth, 0);  // the cursor is back to the arrow
  ASSERT_FALSE(r.t.port.progressValues.empty());
  // The progress bar opens at 0 and is closed exactly once.
  EXPECT_EQ(r.t.port.progressValues.front(), 0);
  EXPECT_EQ(r.t.port.progressEnds, 1);
  EXPECT_EQ(r.g.countLayers(), 3);
}

TEST(Plt, ManyElementsMoveTheProgressBar) {
  std::string file = "PU0,0;PD";
  for (int i = 1; i <= 2500; ++i) file += std::to_string(i % 2) + "," + std::to_string(i) + ",";
  file += "0,0";
  PltRead r;
  ASSERT_TRUE(r.read(file));
  // The count is 1 plus 2501 pairs, which gives the 2502 in the progress formula. For example, at
  // index 1000 the value is 25 + 75000 / 2502 = 25 + 29 = 54, using integer division.
  EXPECT_EQ(r.g.elCount, 2501);
  // Counting: 0, 5, 25; then every 1000 lines 25 + index x 75 / 2502.
  EXPECT_EQ(r.t.port.progressValues, (std::vector<int>{0, 5, 25, 54, 84}));
}

// With a locale whose decimal separator is a comma, numbers written with a point must still read
// as decimals, in both PD and AA.
TEST(Plt, SameResultUnderCommaLocale) {
  GermanLocale de;
  REQUIRE_GERMAN_LOCALE(de);
  PltRead r;
  ASSERT_TRUE(r.read("PU0.5,0.25;PD10.75,0;PU10,0;PD;AA0,0,45.5"));
  EXPECT_EQ(describe(r.g),
            (Lines{"LINE 0.5 0.25 10.75 0 @default", "ARC 0 0 10 0 45.5 @default"}));
}

// The read's return value is ignored here. Whether each input fails or succeeds, the store must
// stay consistent.
TEST(Plt, BadInputLeavesAUsableStore) {
  struct {
    const char* name;
    std::string input;
  } cases[] = {
      {"truncated", "IN;SP1;PU0,0;PD40"},
      {"binary", std::string("\x00\xff\x1bPD\x80\x00;AA\xfe,\x01", 14)},
      {"huge", "PU0,0;PD1e38,1e38,-3e38,3e38;PU1e30,0;PD;AA0,0,90;AR1e300,5,5"},
      {"nan_inf", "PU0,0;PDnan,inf;PD1,INF;PD1e999,0;AAnan,0,90;PD2,2"},
      {"huge_pen", "SP99999999999999999999;PD1,1;SP-5;PD2,2"},
      {"only_separators", ";;;:::\r\n"},
      {"many_pens", [] {
         std::string s;
         // Three hundred pens make three hundred distinct layers, each with one line.
         for (int i = 0; i < 300; ++i) s += "SP" + std::to_string(i) + ";PD" + std::to_string(i) + ",1;";
         return s;
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PltRead r;
    r.read(c.input);
    EXPECT_TRUE(storeUsable(r.g));
  }
}

TEST(Plt, FilesThatCannotBeReadGiveFalseAndAnEmptyStore) {
  PltRead r;
  // This first read fills the store, so the failures below must clear it rather than leave it
  // unchanged.
  ASSERT_TRUE(r.read("PU0,0;PD1,1"));
  EXPECT_FALSE(r.reader.ReadFile(r.t.home.file("missing.plt"), r.g));
  EXPECT_EQ(r.g.elCount, 0);
  EXPECT_EQ(r.g.countLayers(), 0);
  EXPECT_TRUE(storeUsable(r.g));
  EXPECT_FALSE(r.reader.ReadFile(r.t.home.path(), r.g));
  if (geteuid() != 0) {  // root reads every file
    // Only the permissions matter here: chmod 0 makes the file unreadable for anyone but root,
    // whatever it contains.
    r.t.home.write("locked.plt", "X0Y0D02*\nX1D01*");
    ASSERT_EQ(chmod(r.t.home.file("locked.plt").c_str(), 0), 0);
    EXPECT_FALSE(r.reader.ReadFile(r.t.home.file("locked.plt"), r.g));
    EXPECT_EQ(r.g.elCount, 0);
  }  // a folder
  EXPECT_EQ(r.g.elCount, 0);
  // The busy cursor must be released on every failure path as well.
  EXPECT_EQ(r.t.port.busyDepth, 0);
}

TEST(Plt, LogsCountAndElements) {
  PltRead r;
  // Turning LogFile on makes the read write to the log path. The count 3 is 1 plus two pairs, and
  // the 2 read elements are the two lines.
  r.t.env.ini.LogFile = 1;
  ASSERT_TRUE(r.read("PU0,0;PD1,0,1,1"));
  std::string log = readFile(r.t.env.ini.logPath());
  EXPECT_NE(log.find("\nCount HPGL-Elements\nElements in HPGL: 3 \n"), std::string::npos) << log;
  EXPECT_NE(log.find("\nLoad HPGL-File\nI read... 2 \n...Elements\n"), std::string::npos) << log;
}

TEST(Plt, EachReadStartsWithThePenUpAtTheOrigin) {
  PltRead r;
  ASSERT_TRUE(r.read("SP4;PU7,7;PD"));
  // Pen state survives the end of a read. The next read must reset it: PA5,5 moves without
  // drawing, and the line goes to "default" rather than pen 4.
  EXPECT_TRUE(r.reader.penDown);
  ASSERT_TRUE(r.read("PA5,5;PD6,5"));
  EXPECT_EQ(describe(r.g), (Lines{"LINE 5 5 6 5 @default"}));
}

}  // namespace
