// Block references, object coordinate systems, meshes, texts, units, curves within a chord
// tolerance, files cut short and the import report of the DXF reader. Expected places are
// worked out by hand from the DXF rules (block base point, scale, rotation, the arbitrary
// axis algorithm).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dxftest.h"
#include "formats/ndxf_reader.h"
#include "formats/nimportreport.h"

namespace {

using Lines = std::vector<std::string>;

struct Case {
  const char* name;
  std::string dxf;
  Lines want;
};

void runCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DxfFixture f;
    ASSERT_TRUE(f.read(c.dxf)) << f.dxf.error();
    EXPECT_EQ(describeAll(f.g), c.want);
  }
}

// A BLOCKS section with the given definitions (name, base x, base y, entities), then the
// ENTITIES section.
std::string drawing(const std::vector<std::tuple<std::string, std::string, std::string, std::string>>& blocks,
                    const std::string& entities, const std::string& header = "") {
  std::string s;
  if (!header.empty()) s += dxfLines({"0", "SECTION", "2", "HEADER"}) + header + dxfLines({"0", "ENDSEC"});
  s += dxfLines({"0", "SECTION", "2", "BLOCKS"});
  for (const auto& [name, bx, by, body] : blocks)
    s += dxfLines({"0", "BLOCK", "8", "0", "2", name, "70", "0", "10", bx, "20", by, "30", "0", "3", name,
                   "1", ""}) +
         body + dxfLines({"0", "ENDBLK", "8", "0"});
  s += dxfLines({"0", "ENDSEC", "0", "SECTION", "2", "ENTITIES"}) + entities +
       dxfLines({"0", "ENDSEC", "0", "EOF"});
  return s;
}

std::string line(const char* layer, const char* x1, const char* y1, const char* x2, const char* y2) {
  return dxfLines({"0", "LINE", "8", layer, "10", x1, "20", y1, "11", x2, "21", y2});
}

std::string point(const char* layer, const char* x, const char* y) {
  return dxfLines({"0", "POINT", "8", layer, "10", x, "20", y});
}

TEST(DxfBlocks, ReferencesPlaceTheirBlocks) {
  runCases({
      // Base (1, 1) to the origin, scale 2 by 3, a quarter turn, then to (10, 10).
      {"scale_rotation_base_point",
       drawing({{"B", "1", "1", line("0", "1", "1", "2", "1") + line("0", "1", "1", "1", "2")}},
               dxfLines({"0", "INSERT", "8", "0", "2", "B", "10", "10", "20", "10", "41", "2", "42", "3", "50",
                         "90"})),
       {"LINE 10,10 10,12 @0", "LINE 10,10 7,10 @0"}},
      // Mirrored in x: the arc from 0 to 90 about (1, 0) becomes the arc from 90 to 180 about (-1, 0).
      {"negative_scale_mirrors_arcs",
       drawing({{"B", "0", "0", dxfLines({"0", "ARC", "8", "0", "10", "1", "20", "0", "40", "1", "50", "0", "51", "90"})}},
               dxfLines({"0", "INSERT", "8", "0", "2", "B", "41", "-1"})),
       {"ARC -1,0 r1 90>180 @0"}},
      // B at (5, 0) inside A; A turned a quarter and placed at (100, 0): (1, 0) -> (6, 0) -> (0, 6).
      {"nested_references",
       drawing({{"B", "0", "0", point("0", "1", "0")},
                {"A", "0", "0", dxfLines({"0", "INSERT", "8", "0", "2", "B", "10", "5", "20", "0"})}},
               dxfLines({"0", "INSERT", "8", "0", "2", "A", "10", "100", "20", "0", "50", "90"})),
       {"POINT 100,6 @0"}},
      {"array_reference_copies",
       drawing({{"B", "0", "0", point("0", "1", "1")}},
               dxfLines({"0", "INSERT", "8", "0", "2", "B", "70", "2", "71", "2", "44", "10", "45", "20"})),
       {"POINT 1,1 @0", "POINT 11,1 @0", "POINT 1,21 @0", "POINT 11,21 @0"}},
      // Entities on layer 0 take the reference's layer, also through a nested reference on 0.
      {"layer_zero_takes_the_reference_layer",
       drawing({{"B", "0", "0", point("0", "1", "0") + point("Fixed", "2", "0")},
                {"A", "0", "0", dxfLines({"0", "INSERT", "8", "0", "2", "B"})}},
               dxfLines({"0", "INSERT", "8", "Parts", "2", "A"}) + point("0", "9", "9")),
       {"POINT 1,0 @Parts", "POINT 2,0 @Fixed", "POINT 9,9 @0"}},
      {"dimension_draws_its_block",
       drawing({{"*D1", "0", "0", line("0", "0", "0", "50", "0")}},
               dxfLines({"0", "DIMENSION", "8", "Dims", "2", "*D1", "10", "0", "20", "0"})),
       {"LINE 0,0 50,0 @Dims"}},
      // The newer dimension kinds draw their blocks the same way; their type code 70 is no array.
      {"arc_and_large_radial_dimensions_draw_their_blocks",
       drawing({{"*D1", "0", "0", line("0", "0", "0", "50", "0")}, {"*D2", "0", "0", point("0", "5", "5")}},
               dxfLines({"0", "ARC_DIMENSION", "8", "Dims", "2", "*D1", "70", "165", "0", "LARGE_RADIAL_DIMENSION",
                         "8", "Dims", "2", "*D2", "70", "169"})),
       {"LINE 0,0 50,0 @Dims", "POINT 5,5 @Dims"}},
      // A table draws the block of its cells at its insertion point; the table's own groups after
      // AcDbTable (its direction, cell values) move nothing.
      {"table_draws_its_block",
       drawing({{"*T1", "0", "0", line("0", "0", "0", "40", "0") + line("0", "0", "0", "0", "-9")}},
               dxfLines({"0", "ACAD_TABLE", "8", "Tables", "100", "AcDbBlockReference", "2", "*T1", "10", "105",
                         "20", "145", "30", "0", "100", "AcDbTable", "11", "1", "21", "0", "31", "0", "10", "7",
                         "2", "*T2"})),
       {"LINE 105,145 145,145 @Tables", "LINE 105,145 105,136 @Tables"}},
      {"attribute_values_become_texts",
       drawing({{"B", "0", "0", point("0", "0", "0")}},
               dxfLines({"0", "INSERT", "8", "0", "2", "B", "66", "1", "10", "3", "20", "4", "0", "ATTRIB", "8", "0",
                         "10", "3", "20", "4", "40", "2", "1", "R1", "2", "REF", "70", "0", "0", "ATTRIB", "8", "0",
                         "10", "3", "20", "9", "40", "2", "1", "hidden", "2", "X", "70", "1", "0", "SEQEND"})),
       {"POINT 3,4 @0", "TEXT 3,4 h2 'R1' @0"}},
  });
}

TEST(DxfBlocks, BadReferencesAreSkippedAndReported) {
  DxfFixture f;
  NImportReport report;
  f.dxf.report = &report;
  // A block that refers to itself, one that is not defined, a dimension without its block.
  ASSERT_TRUE(f.read(drawing({{"X", "0", "0", point("0", "1", "1") + dxfLines({"0", "INSERT", "2", "X"})}},
                             dxfLines({"0", "INSERT", "8", "0", "2", "X"}) +
                                 dxfLines({"0", "INSERT", "8", "0", "2", "NONE"}) +
                                 dxfLines({"0", "DIMENSION", "8", "0", "2", "*D9"}) +
                                 dxfLines({"0", "HATCH", "5", "2F", "8", "Fill"}) +
                                 dxfLines({"0", "HATCH", "8", "Fill"}) +
                                 dxfLines({"0", "WIPEOUT", "8", "0"}) + point("0", "5", "5") +
                                 dxfLines({"0", "LINE", "67", "1", "10", "0", "20", "0", "11", "1", "21", "1"}))))
      << f.dxf.error();
  EXPECT_EQ(describeAll(f.g), (Lines{"POINT 1,1 @0", "POINT 5,5 @0"}));
  std::vector<std::string> what;
  for (const auto& s : report.skips) what.push_back(s.what + " x" + std::to_string(s.count));
  EXPECT_EQ(what, (Lines{"block reference inside its own block x1", "entity INSERT of an undefined block x1",
                         "entity DIMENSION without its block x1", "entity HATCH x2", "entity WIPEOUT x1",
                         "entity LINE in paper space x1"}));
  EXPECT_EQ(report.skips[3].first, "handle 2F on layer Fill");
  EXPECT_EQ(report.blocksExpanded, 1);
  EXPECT_EQ(report.blockDefinitions, 1);
}

// Exponentially nested references stop at the limit instead of filling the memory.
TEST(DxfBlocks, ReferencesNestedTenfoldStopAtTheLimit) {
  std::vector<std::tuple<std::string, std::string, std::string, std::string>> blocks{
      {"B0", "0", "0", point("0", "0", "0")}};
  for (int level = 1; level <= 9; ++level) {
    std::string body;
    for (int k = 0; k < 10; ++k)
      body += dxfLines({"0", "INSERT", "2", "B" + std::to_string(level - 1), "10", std::to_string(k)});
    blocks.emplace_back("B" + std::to_string(level), "0", "0", body);
  }
  DxfFixture f;
  f.dxf.expandLimit = 20000;
  NImportReport report;
  f.dxf.report = &report;
  ASSERT_TRUE(f.read(drawing(blocks, dxfLines({"0", "INSERT", "2", "B9"}))));
  EXPECT_GT(f.g.elCount, 5000);
  EXPECT_LE(f.g.elCount, 20000);
  ASSERT_FALSE(report.skips.empty());
  EXPECT_EQ(report.skips[0].what, "block references beyond the limit of entities");
}

// The arbitrary axis algorithm: for the extrusion (0, 0.6, 0.8) the object x axis is
// Wz x N = (-1, 0, 0) and its y axis N x Ax = (0, -0.8, 0.6).
TEST(DxfBlocks, ObjectCoordinateSystems) {
  runCases({
      {"lwpolyline_in_a_tilted_plane",
       dxfLines({"0", "LWPOLYLINE", "90", "3", "10", "0", "20", "0", "10", "10", "20", "0", "10", "0", "20", "10",
                 "210", "0", "220", "0.6", "230", "0.8", "0", "EOF"}),
       {"LINE 0,0 -10,0 @default", "LINE -10,0 0,-8 @default"}},
      {"text_in_a_plane_seen_from_below",
       dxfLines({"0", "TEXT", "10", "5", "20", "1", "40", "2", "1", "A", "230", "-1", "0", "EOF"}),
       {"TEXT -5,1 h2 'A' @default"}},
      {"reference_in_a_plane_seen_from_below",
       drawing({{"B", "0", "0", point("0", "1", "2")}}, dxfLines({"0", "INSERT", "2", "B", "10", "10", "230", "-1"})),
       {"POINT -11,2 @0"}},
  });
  // A circle in the tilted plane is seen from above as an ellipse with half axes 10 and 8.
  DxfFixture f;
  f.t.env.ini.DxfChordTolerance = 0.01f;
  ASSERT_TRUE(f.read(dxfLines({"0", "CIRCLE", "10", "0", "20", "0", "40", "10", "210", "0", "220", "0.6", "230",
                               "0.8", "0", "EOF"})));
  ASSERT_GT(f.g.elCount, 20);
  for (int i = 0; i < f.g.elCount; ++i) {
    const NElement& e = f.g.el(i);
    ASSERT_TRUE(e.has(LINE));
    EXPECT_NEAR(e.x1 * e.x1 / 100.0 + e.y1 * e.y1 / 64.0, 1.0, 1e-4) << i;
  }
}

TEST(DxfBlocks, Meshes) {
  auto vtx = [](const char* x, const char* y, const char* flags) {
    return dxfLines({"0", "VERTEX", "10", x, "20", y, "30", "0", "70", flags});
  };
  auto face = [](const char* a, const char* b, const char* c, const char* d) {
    return dxfLines({"0", "VERTEX", "10", "0", "20", "0", "70", "128", "71", a, "72", b, "73", c, "74", d});
  };
  runCases({
      // Two triangles sharing the edge 1-3, drawn once; the edge that starts at -4 is hidden.
      {"polyface_mesh_edges",
       dxfLines({"0", "POLYLINE", "70", "64", "71", "4", "72", "2"}) + vtx("0", "0", "192") + vtx("10", "0", "192") +
           vtx("10", "10", "192") + vtx("0", "10", "192") + face("1", "2", "3", "0") + face("1", "3", "-4", "0") +
           dxfLines({"0", "SEQEND", "0", "EOF"}),
       {"LINE 0,0 10,0 @default", "LINE 10,0 10,10 @default", "LINE 10,10 0,0 @default",
        "LINE 10,10 0,10 @default"}},
      {"polygon_mesh_grid",
       dxfLines({"0", "POLYLINE", "70", "16", "71", "2", "72", "2"}) + vtx("0", "0", "64") + vtx("0", "5", "64") +
           vtx("5", "0", "64") + vtx("5", "5", "64") + dxfLines({"0", "SEQEND", "0", "EOF"}),
       {"LINE 0,0 0,5 @default", "LINE 0,0 5,0 @default", "LINE 0,5 5,5 @default", "LINE 5,0 5,5 @default"}},
  });
}

TEST(DxfBlocks, Texts) {
  EXPECT_EQ(dxf::textControlCodes("45%%d %%p0.1 %%c8 %%uunder%%u 100%%% %%065"),
            "45\xB0 \xB1"
            "0.1 \xD8"
            "8 under 100% A");
  EXPECT_EQ(dxf::mtextLines("{\\fArial|b1|i0;Bold} and \\H2.5x;big\\Psecond \\S1^2;\\~x\\\\y"),
            (Lines{"Bold and big", "second 1/2 x\\y"}));
  EXPECT_EQ(dxf::mtextLines("a^Jb^Ic"), (Lines{"a", "b c"}));
  runCases({
      // Bottom left at (0, 0), height 3: the last line on the base line, the first 5 higher.
      {"mtext_bottom_left",
       dxfLines({"0", "MTEXT", "10", "0", "20", "0", "40", "3", "71", "7", "3", "first\\P", "1", "%%c5",
                 "0", "EOF"}),
       {"TEXT 0,5 h3 'first' @default", "TEXT 0,0 h3 '\xD8"
                                        "5' @default"}},
      // A paragraph wider than the reference width (41) breaks at blanks, never inside a word;
      // one narrower keeps its line.
      {"mtext_wraps_at_its_width",
       dxfLines({"0", "MTEXT", "10", "0", "20", "0", "40", "3", "41", "1", "71", "1", "1", "aaa bbbbbb cc",
                 "0", "MTEXT", "10", "0", "20", "-50", "40", "3", "41", "1000", "71", "1", "1", "aaa bbbbbb cc", "0",
                 "EOF"}),
       {"TEXT 0,-3 h3 'aaa' @default", "TEXT 0,-8 h3 'bbbbbb' @default", "TEXT 0,-13 h3 'cc' @default",
        "TEXT 0,-53 h3 'aaa bbbbbb cc' @default"}},
      {"mtext_top_centre_turned",
       dxfLines({"0", "MTEXT", "10", "10", "20", "10", "40", "2", "71", "2", "11", "0", "21", "1", "1", "up", "0",
                 "EOF"}),
       {"TEXT 12,10 h2 'up' @default"}},
      {"text_centred_stands_at_its_alignment_point",
       dxfLines({"0", "TEXT", "10", "1", "20", "1", "11", "20", "21", "5", "72", "1", "40", "2", "1", "C", "0",
                 "EOF"}),
       {"TEXT 20,5 h2 'C' @default"}},
  });
}

TEST(DxfBlocks, DrawingUnitsBecomeMillimetres) {
  auto units = [](const char* insunits, const char* measurement) {
    std::string h;
    if (insunits) h += dxfLines({"9", "$INSUNITS", "70", insunits});
    if (measurement) h += dxfLines({"9", "$MEASUREMENT", "70", measurement});
    return drawing({{"B", "0", "0", line("0", "0", "0", "1", "0")}},
                   dxfLines({"0", "INSERT", "8", "0", "2", "B", "10", "2", "20", "0"}), h);
  };
  runCases({
      {"inches", units("1", nullptr), {"LINE 50.8,0 76.2,0 @0"}},
      {"metres", units("6", "1"), {"LINE 2000,0 3000,0 @0"}},
      {"millimetres_despite_english_measurement", units("4", "0"), {"LINE 2,0 3,0 @0"}},
      {"unitless_english_measurement_is_inches", units("0", "0"), {"LINE 50.8,0 76.2,0 @0"}},
      {"metric_measurement", units(nullptr, "1"), {"LINE 2,0 3,0 @0"}},
      {"nothing_stated", units(nullptr, nullptr), {"LINE 2,0 3,0 @0"}},
  });
  DxfFixture f;
  f.t.env.ini.DxfApplyUnits = 0;
  NImportReport report;
  f.dxf.report = &report;
  ASSERT_TRUE(f.read(units("1", nullptr)));
  EXPECT_EQ(describeAll(f.g), (Lines{"LINE 2,0 3,0 @0"}));
  EXPECT_EQ(report.unit, "");
  f.t.env.ini.DxfApplyUnits = 1;
  ASSERT_TRUE(f.read(units("1", nullptr)));
  EXPECT_EQ(report.unit, "inch");
  EXPECT_DOUBLE_EQ(report.unitFactor, 25.4);
}

// Largest distance from the points along every element to the curve, which dist() measures.
template <class Dist>
double worstDeviation(const NGraphic& g, Dist dist) {
  double worst = 0;
  for (int i = 0; i < g.elCount; ++i) {
    const NElement& e = g.el(i);
    for (int k = 0; k <= 16; ++k) {
      double x, y;
      if (e.has(LINE)) {
        x = e.x1 + (e.x2 - e.x1) * k / 16.0, y = e.y1 + (e.y2 - e.y1) * k / 16.0;
      } else {
        double sweep = e.has(REVERSED) ? e.a1 - e.a2 : e.a2 - e.a1;
        while (sweep < 0) sweep += 360;
        double a = (e.a1 + (e.has(REVERSED) ? -1 : 1) * sweep * k / 16.0) * 3.14159265358979 / 180;
        x = e.cx + e.cr * std::cos(a), y = e.cy + e.cr * std::sin(a);
      }
      worst = std::max(worst, dist(x, y));
    }
  }
  return worst;
}

// Distance to the ellipse x^2/a^2 + y^2/b^2 = 1, by refining the nearest parameter.
double ellipseDistance(double a, double b, double x, double y) {
  double best = 1e300;
  for (int k = 0; k < 720; ++k) {
    double t = k * 3.14159265358979 / 360;
    best = std::min(best, std::hypot(a * std::cos(t) - x, b * std::sin(t) - y));
  }
  double t0 = std::atan2(y / b, x / a);
  for (double h = 0.01; h > 1e-9; h /= 2)
    for (double t : {t0 - h, t0 + h})
      if (std::hypot(a * std::cos(t) - x, b * std::sin(t) - y) < std::hypot(a * std::cos(t0) - x, b * std::sin(t0) - y))
        t0 = t;
  return std::min(best, std::hypot(a * std::cos(t0) - x, b * std::sin(t0) - y));
}

TEST(DxfBlocks, CurvesWithinTheChordTolerance) {
  const std::string ellipse = dxfLines({"0", "ELLIPSE", "10", "0", "20", "0", "11", "100", "21", "0", "40", "0.3",
                                        "41", "0", "42", "6.283185307179586", "0", "EOF"});
  // The rational quadratic quarter circle of radius 10 about the origin.
  const std::string arc = dxfLines({"0", "SPLINE", "71", "2", "72", "6", "73", "3", "40", "0", "40", "0", "40", "0",
                                    "40", "1", "40", "1", "40", "1", "41", "1", "41", "0.7071067811865476", "41",
                                    "1", "10", "10", "20", "0", "10", "10", "20", "10", "10", "0", "20", "10", "0",
                                    "EOF"});
  // A triangle written as a cubic spline: each corner repeated, so every span is straight and the
  // curve stops at each corner. Its pieces must stay on the sides (a nearly straight arc must not
  // come out of the store's floats as a whole turn).
  std::vector<std::string> tri = {"0", "SPLINE", "71", "3", "72", "16", "73", "12"};
  for (const char* k : {"0", "0", "0", "0", "0.111111111111", "0.222222222222", "0.333333333333", "0.444444444444",
                        "0.555555555556", "0.666666666667", "0.777777777778", "0.888888888889", "1", "1", "1", "1"})
    tri.insert(tri.end(), {"40", k});
  const char* corners[][2] = {{"-1301.7936", "495.9767"}, {"-1329.5096", "569.9992"}, {"-1356.4363", "495.9767"}};
  for (int c : {0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 0, 0}) tri.insert(tri.end(), {"10", corners[c][0], "20", corners[c][1]});
  tri.insert(tri.end(), {"0", "EOF"});
  const double tx[] = {-1301.7936, -1329.5096, -1356.4363}, ty[] = {495.9767, 569.9992, 495.9767};
  auto toTriangle = [&](double x, double y) {
    double best = 1e300;
    for (int i = 0; i < 3; ++i) {
      const int j = (i + 1) % 3;
      const double dx = tx[j] - tx[i], dy = ty[j] - ty[i];
      const double t = std::clamp(((x - tx[i]) * dx + (y - ty[i]) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
      best = std::min(best, std::hypot(x - tx[i] - t * dx, y - ty[i] - t * dy));
    }
    return best;
  };
  int pieces[2] = {};
  for (int arcs : {0, 1}) {
    SCOPED_TRACE(arcs ? "arcs" : "lines");
    DxfFixture f;
    f.t.env.ini.DxfChordTolerance = 0.01f;
    f.t.env.ini.DxfCurveArcs = arcs;
    ASSERT_TRUE(f.read(ellipse));
    EXPECT_LT(worstDeviation(f.g, [](double x, double y) { return ellipseDistance(100, 30, x, y); }), 0.0101);
    for (int i = 0; i < f.g.elCount; ++i) EXPECT_EQ(f.g.el(i).has(ARC), arcs == 1) << i;
    const int ellipsePieces = f.g.elCount;
    ASSERT_TRUE(f.read(arc));
    EXPECT_LT(worstDeviation(f.g, [](double x, double y) { return std::fabs(std::hypot(x, y) - 10); }), 0.0101);
    pieces[arcs] = ellipsePieces;
    ASSERT_TRUE(f.read(dxfLines(tri)));
    EXPECT_LT(worstDeviation(f.g, toTriangle), 0.0101);
  }
  // Arcs follow the curve with far fewer pieces.
  EXPECT_LT(pieces[1] * 3, pieces[0]);
}

TEST(DxfBlocks, FilesCutShortAreRefusedWithTheReason) {
  struct Cut {
    const char* name;
    std::string dxf;
    const char* says;
  } cuts[] = {
      {"inside_an_entity", dxfLines({"0", "SECTION", "2", "ENTITIES", "0", "LINE", "10", "0", "20"}),
       "ends inside the ENTITIES section"},
      {"after_an_entity", dxfLines({"0", "SECTION", "2", "ENTITIES", "0", "POINT", "10", "1", "20", "1"}),
       "ends inside the ENTITIES section"},
      {"inside_a_block", dxfLines({"0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "2", "B", "0", "POINT"}),
       "ends inside the definition of block B"},
      {"between_sections", dxfLines({"0", "SECTION", "2", "HEADER", "9", "$INSUNITS", "70", "4", "0", "ENDSEC"}),
       "after the HEADER section, before its entities"},
  };
  for (const Cut& c : cuts) {
    SCOPED_TRACE(c.name);
    DxfFixture f;
    f.g.allocElements(4);
    EXPECT_FALSE(f.read(c.dxf));
    EXPECT_NE(f.dxf.error().find(c.says), std::string::npos) << f.dxf.error();
    EXPECT_EQ(f.g.elCount, 0);
  }
  // The whole file reads.
  DxfFixture f;
  EXPECT_TRUE(f.read(dxfLines({"0", "SECTION", "2", "ENTITIES", "0", "POINT", "10", "1", "20", "1", "0", "ENDSEC",
                               "0", "EOF"})));
}

}  // namespace
