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

void runCases(const std::vector<ReadCase>& cases) { expectReads<NPlt>(cases); }

TEST(Plt, PenCommands) {
  runCases({
      {"in_scales_plotter_units_pen_names_layer", "IN;SP1;PU0,0;PD4000,0;",
       {"LINE 0 0 100 0 @1"}},
      {"without_in_units_are_millimetres", "PU0,0;PD10,0;", {"LINE 0 0 10 0 @default"}},
      {"pd_draws_each_pair", "PU0,0;PD10,0,10,10,0,10;",
       {"LINE 0 0 10 0 @default", "LINE 10 0 10 10 @default", "LINE 10 10 0 10 @default"}},
      {"pa_leaves_the_pen_down", "PU;PA100,100;PA200,200;", {"LINE 100 100 200 200 @default"}},
      {"pd_to_the_same_point_draws_nothing", "PU5,5;PD5,5,5.00004,5;PD6,5",
       {"LINE 5 5 6 5 @default"}},
      {"pr_relative_skips_zero_steps", "PU5,5;PD;PR10,0,0,0,0,10;",
       {"LINE 5 5 15 5 @default", "LINE 15 5 15 15 @default"}},
      {"pr_with_pen_up_moves_then_leaves_pen_down", "PU5,5;PR10,0;PR0,10",
       {"LINE 15 5 15 15 @default"}},
      {"pu_moves_without_drawing", "PD;PU3,4;PD3,5", {"LINE 3 4 3 5 @default"}},
      {"odd_number_is_ignored", "PU0,0;PD10,0,5;", {"LINE 0 0 10 0 @default"}},
      {"blank_separated_numbers", "PU0 0;PD 10 0", {"LINE 0 0 10 0 @default"}},
      {"plus_signs_and_decimals", "PU+0.5,0.25;PD-10.5,+1e1", {"LINE 0.5 0.25 -10.5 10 @default"}},
      {"leading_blank_command_is_ignored", "PU0,0; PD10,0;PD5,5", {"LINE 0 0 5 5 @default"}},
      {"lower_case_command_is_ignored", "PU0,0;pd10,0;", {}},
      {"separators_mixed", "PU0,0:PD1,0\nPD1,1\r\nPD0,1;\r\rPD0,0",
       {"LINE 0 0 1 0 @default", "LINE 1 0 1 1 @default", "LINE 1 1 0 1 @default",
        "LINE 0 1 0 0 @default"}},
      {"unreadable_number_ends_the_list", "PU0,0;PD10,0,-,5,5", {"LINE 0 0 10 0 @default"}},
      {"in_scales_only_later_commands", "PU0,0;PD40,0;IN;PD80,0",
       {"LINE 0 0 40 0 @default", "LINE 1 0 2 0 @default"}},
      {"pd_first_starts_at_origin", "PD1,1", {"LINE 0 0 1 1 @default"}},
      {"unknown_and_ci_draw_nothing", "PU0,0;PD;CI10;LBHello;PU1,1", {}},
  });
}

TEST(Plt, ArcCommands) {
  runCases({
      {"aa_counter_clockwise_then_pen_at_end", "PU10,0;PD;AA0,0,90;PD0,0",
       {"ARC 0 0 10 0 90 @default", "LINE 0 10 0 0 @default"}},
      {"aa_negative_sweep_is_clockwise", "PU10,0;PD;AA0,0,-90;",
       {"ARC 0 0 10 0 270 cw @default"}},
      {"aa_full_turn_circle_pen_at_angle_0", "PU0,10;PD;AA0,0,360;PD0,0",
       {"CIRCLE 0 0 10 @default", "LINE 10 0 0 0 @default"}},
      {"aa_minus_full_turn_is_circle", "PU0,10;PD;AA0,0,-360;", {"CIRCLE 0 0 10 @default"}},
      {"ar_centre_relative_to_pen", "PU10,0;PD;AR-10,0,90;", {"ARC 0 0 10 0 90 @default"}},
      {"arc_with_pen_up_draws_nothing_but_lowers_pen", "PU10,0;AA0,0,90;PD0,0",
       {"LINE 10 0 0 0 @default"}},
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
  EXPECT_EQ(items[0].name, "10");
  EXPECT_EQ(items[1].name, "2");
  EXPECT_EQ(items[2].name, "default");
}

TEST(Plt, CountCoversEveryElement) {
  struct {
    const char* name;
    const char* input;
    int count;
  } cases[] = {
      {"one_for_nothing", "", 1},
      {"pairs_and_arcs", "PD1,2,3,4;AA0,0,90;CI5;AT1,2,3,4;AR1,1,1;PA1,1;PR1,1,2;PU5,5", 9},
      {"lower_case_not_counted", "pd1,2;aa0,0,90", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestEnv t;
    NPlt plt(t.env);
    ASSERT_TRUE(plt.LoadBytes(c.input));
    plt.Separate('\r', '\n', ';', ':');
    EXPECT_EQ(plt.CountElements(), c.count);
  }
}

TEST(Plt, ReadFileFixtureWithProgressAndCursor) {
  PltRead r;
  ASSERT_TRUE(r.reader.ReadFile(MILLVANE_TEST_DATA "/formats/square_pens.plt", r.g));
  EXPECT_EQ(describe(r.g),
            (Lines{"LINE 0 0 50 0 @1", "LINE 50 0 50 50 @1", "LINE 50 50 0 50 @1",
                   "LINE 0 50 0 0 @1", "ARC 25 25 10 0 180 @2", "CIRCLE 25 25 5 @2"}));
  EXPECT_EQ(r.g.elCapacity, 8);  // 1 + 4 pairs + 3 arc commands (CI counts, draws nothing)
  EXPECT_EQ(r.t.port.busyDepth, 0);  // the cursor is back to the arrow
  ASSERT_FALSE(r.t.port.progressValues.empty());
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
  EXPECT_EQ(r.g.elCount, 2501);
  // Counting: 0, 5, 25; then every 1000 lines 25 + index x 75 / 2502.
  EXPECT_EQ(r.t.port.progressValues, (std::vector<int>{0, 5, 25, 54, 84}));
}

TEST(Plt, SameResultUnderCommaLocale) {
  GermanLocale de;
  REQUIRE_GERMAN_LOCALE(de);
  PltRead r;
  ASSERT_TRUE(r.read("PU0.5,0.25;PD10.75,0;PU10,0;PD;AA0,0,45.5"));
  EXPECT_EQ(describe(r.g),
            (Lines{"LINE 0.5 0.25 10.75 0 @default", "ARC 0 0 10 0 45.5 @default"}));
}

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
  ASSERT_TRUE(r.read("PU0,0;PD1,1"));
  EXPECT_FALSE(r.reader.ReadFile(r.t.home.file("missing.plt"), r.g));
  EXPECT_EQ(r.g.elCount, 0);
  EXPECT_EQ(r.g.countLayers(), 0);
  EXPECT_TRUE(storeUsable(r.g));
  EXPECT_FALSE(r.reader.ReadFile(r.t.home.path(), r.g));
  if (geteuid() != 0) {  // root reads every file
    r.t.home.write("locked.plt", "X0Y0D02*\nX1D01*");
    ASSERT_EQ(chmod(r.t.home.file("locked.plt").c_str(), 0), 0);
    EXPECT_FALSE(r.reader.ReadFile(r.t.home.file("locked.plt"), r.g));
    EXPECT_EQ(r.g.elCount, 0);
  }  // a folder
  EXPECT_EQ(r.g.elCount, 0);
  EXPECT_EQ(r.t.port.busyDepth, 0);
}

TEST(Plt, LogsCountAndElements) {
  PltRead r;
  r.t.env.ini.LogFile = 1;
  ASSERT_TRUE(r.read("PU0,0;PD1,0,1,1"));
  std::string log = readFile(r.t.env.ini.logPath());
  EXPECT_NE(log.find("\nCount HPGL-Elements\nElements in HPGL: 3 \n"), std::string::npos) << log;
  EXPECT_NE(log.find("\nLoad HPGL-File\nI read... 2 \n...Elements\n"), std::string::npos) << log;
}

TEST(Plt, EachReadStartsWithThePenUpAtTheOrigin) {
  PltRead r;
  ASSERT_TRUE(r.read("SP4;PU7,7;PD"));
  EXPECT_TRUE(r.reader.penDown);
  ASSERT_TRUE(r.read("PA5,5;PD6,5"));
  EXPECT_EQ(describe(r.g), (Lines{"LINE 5 5 6 5 @default"}));
}

}  // namespace
