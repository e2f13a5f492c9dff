/*
 * Tests of DXF reading. Each test builds DXF text, with dxfLines or by hand, reads it through a
 * fresh DxfFixture or through the reader's ReadFile and ReadBytes, and checks the elements,
 * layers, counts and progress calls left behind. Most tests run a table of cases in a loop under
 * SCOPED_TRACE, so a failure names its case. A failed read must leave the store empty but still
 * able to take new elements, which expectEmptyAndUsable checks.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "dxftest.h"

namespace {

using Lines = std::vector<std::string>;

// One table row: a name for the trace, the raw file bytes, and the expected one-line descriptions
// of the elements in store order. An empty want means the input must make no element at all.
struct ReadCase {
  const char* name;
  std::string dxf;
  Lines want;
};

// Each case gets its own fixture, so no element or layer carries over from an earlier case.
// Because ASSERT_TRUE returns from runCases, a failed read also skips every case after it.
void runCases(const std::vector<ReadCase>& cases) {
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    DxfFixture f;
    ASSERT_TRUE(f.read(c.dxf)) << f.dxf.error();
    EXPECT_EQ(describeAll(f.g), c.want);
  }
}

// Worked cases: a line from 1,1 to 1.00005,0.99996 is shorter than the tolerance and is dropped.
// The second LINE of missing_groups has no groups 11, 21 or 8, so it reuses 10,5 and layer A. The
// block POINT at 1,1, inserted at 50,50, appears once at 51,51 and not at its own place.
TEST(DxfRead, PlainEntities) {
  // In non_finite_and_huge_numbers_are_zero, nan, inf, 1e39 (beyond float range) and 1e999 all
  // read as 0. The LINE becomes 0,0 to 0,0, which is too short to keep, and -infinity gives the
  // POINT 0,3. In hatch_moves_working_values, coordinates read inside HATCH carry over to the bare
  // LINE after it.
  runCases({
      {"line", dxfLines({"0", "LINE", "8", "A", "10", "0", "20", "0", "11", "10", "21", "5", "0", "EOF"}),
       {"LINE 0,0 10,5 @A"}},
      {"line_shorter_than_tolerance_makes_nothing",
       dxfLines({"0", "LINE", "10", "1", "20", "1", "11", "1.00005", "21", "0.99996", "0", "EOF"}), {}},
      {"point_always_made", dxfLines({"0", "POINT", "10", "3", "20", "4", "0", "POINT", "0", "EOF"}),
       {"POINT 3,4 @default", "POINT 3,4 @default"}},
      {"arc_0_to_360_is_skipped",
       dxfLines({"0", "ARC", "10", "0", "20", "0", "40", "5", "50", "0", "51", "360", "0", "EOF"}), {}},
      {"arc_across_zero_runs_ccw",
       dxfLines({"0", "ARC", "10", "1", "20", "2", "40", "5", "50", "350", "51", "10", "0", "EOF"}),
       {"ARC 1,2 r5 350>10 @default"}},
      {"negative_angles_are_normalised",
       dxfLines({"0", "ARC", "10", "0", "20", "0", "40", "1", "50", "-90", "51", "90", "0", "EOF"}),
       {"ARC 0,0 r1 270>90 @default"}},
      {"radius_zero_makes_nothing",
       dxfLines({"0", "CIRCLE", "10", "1", "20", "1", "40", "0", "0", "ARC", "10", "1", "20", "1", "40",
                 "-2", "50", "0", "51", "90", "0", "EOF"}),
       {}},
      {"circle", dxfLines({"0", "CIRCLE", "8", "H", "10", "20", "20", "20", "40", "2.5", "0", "EOF"}),
       {"CIRCLE 20,20 r2.5 0>360 @H"}},
      {"missing_groups_keep_earlier_values",
       dxfLines({"0", "LINE", "8", "A", "10", "0", "20", "0", "11", "10", "21", "5", "0", "LINE", "10",
                 "2", "20", "2", "0", "EOF"}),
       {"LINE 0,0 10,5 @A", "LINE 2,2 10,5 @A"}},
      {"entity_in_block_drawn_only_at_its_reference",
       dxfLines({"0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "2", "B", "0", "POINT", "10", "1", "20", "1",
                 "0", "ENDBLK", "0", "ENDSEC", "0", "SECTION", "2", "ENTITIES", "0", "INSERT", "2", "B",
                 "10", "50", "20", "50", "0", "ENDSEC", "0", "EOF"}),
       {"POINT 51,51 @default"}},
      // Every group is two lines, so an empty value line is an empty value, whatever the line
      // ends (a blank handle or text must not pull the rest of the file out of step).
      {"empty_value_line_is_an_empty_value",
       dxfLines({"0", "LINE", "10", "", "20", "4", "11", "3", "21", "0", "0", "EOF"}),
       {"LINE 0,4 3,0 @default"}},
      {"empty_handle_lf", dxfLines({"0", "LINE", "5", "", "100", "AcDbEntity", "8", "CUT", "10", "1",
                                    "20", "1", "11", "2", "21", "2", "0", "LINE", "5", "", "8", "CUT",
                                    "10", "3", "20", "3", "11", "4", "21", "4", "0", "EOF"}),
       {"LINE 1,1 2,2 @CUT", "LINE 3,3 4,4 @CUT"}},
      {"empty_handle_crlf",
       "0\r\nLINE\r\n5\r\n\r\n100\r\nAcDbEntity\r\n8\r\nCUT\r\n10\r\n1\r\n20\r\n1\r\n11\r\n2\r\n"
       "21\r\n2\r\n0\r\nEOF\r\n",
       {"LINE 1,1 2,2 @CUT"}},
      {"empty_text_cr", "0\rTEXT\r1\r\r10\r5\r20\r6\r0\rPOINT\r10\r1\r20\r2\r0\rEOF\r",
       {"TEXT 5,6 h10 '' @default", "POINT 1,2 @default"}},
      // A file that mixes line ends gives no measure of an empty line: pairs are read as they come.
      {"mixed_line_ends", "0\nLINE\r\n10\n1\r\n20\n1\r\n11\n2\r\n21\n2\r\n0\nEOF\n",
       {"LINE 1,1 2,2 @default"}},
      {"blanks_before_codes_and_numbers",
       "  0\r\nLINE\r\n  8\r\nL\r\n 10\r\n  +1.5e1\r\n 20\r\n-2  \r\n 11\r\n0\r\n 21\r\n0\r\n  0\r\nEOF\r\n",
       {"LINE 15,-2 0,0 @L"}},
      {"malformed_numbers_are_zero",
       dxfLines({"0", "LINE", "10", "abc", "20", "--1", "11", "1", "21", "1", "0", "EOF"}),
       {"LINE 0,0 1,1 @default"}},
      {"non_finite_and_huge_numbers_are_zero",
       dxfLines({"0", "LINE", "10", "nan", "20", "inf", "11", "1e39", "21", "1e999", "0", "POINT",
                 "10", "-infinity", "20", "3", "0", "EOF"}),
       {"POINT 0,3 @default"}},
      {"hatch_moves_working_values",
       dxfLines({"0", "HATCH", "10", "7", "20", "8", "11", "9", "21", "9", "0", "LINE", "0", "EOF"}),
       {"LINE 7,8 9,9 @default"}},
  });
}

TEST(DxfRead, Texts) {
  DxfFixture f;
  // Four TEXT entities. The second sets style, height and justification, the third has only a
  // justification and an empty text, and the fourth has only a style.
  ASSERT_TRUE(f.read(dxfLines({"0", "TEXT", "10", "1", "20", "2", "1", "Hello", "0", "TEXT", "8", "T",
                               "10", "0", "20", "0", "40", "2.5", "50", "400", "72", "1", "7",
                               "cursive_ro#25", "1", "Round", "0", "TEXT", "72", "2", "1", "",
                               "0", "TEXT", "7", "normal_ri#", "0", "EOF"})));
  ASSERT_EQ(f.g.elCount, 4);
  const NElement& a = f.g.el(0);
  EXPECT_EQ(a.flags, VISIBLE | TEXT);
  EXPECT_STREQ(a.textPtr(), "Hello");
  // The length counts the terminating zero: "Hello" is 5 characters, so 6.
  EXPECT_EQ(a.len, 6);
  // The metrics scale with the height: with the default height of 10, x2 = 0.2h = 2, cx = 0.6h = 6
  // and cy = 1.4h = 14.
  EXPECT_FLOAT_EQ(a.y2, 10.0f);  // default height
  EXPECT_FLOAT_EQ(a.x2, 2.0f);
  EXPECT_FLOAT_EQ(a.cx, 6.0f);
  EXPECT_FLOAT_EQ(a.cy, 14.0f);
  EXPECT_FLOAT_EQ(a.a2, 0.0f);
  const NElement& b = f.g.el(1);
  // The style "cursive_ro#25" gives font 1, the ROUNDOUT flag and a radius of 25, and group 72
  // value 1 gives CENTER.
  EXPECT_EQ(b.flags, VISIBLE | TEXT | ROUNDOUT | CENTER);
  EXPECT_FLOAT_EQ(b.a2, 1.0f);  // cursive
  EXPECT_FLOAT_EQ(b.cr, 25.0f);
  EXPECT_FLOAT_EQ(b.a1, 400.0f);  // the angle is taken unchanged
  EXPECT_FLOAT_EQ(b.y2, 2.5f);
  // The height is 2.5 here, so cy = 1.4 × 2.5 = 3.5.
  EXPECT_FLOAT_EQ(b.cy, 3.5f);
  // An empty value line is an empty text; the next entity is read as it stands.
  const NElement& c = f.g.el(2);
  // Group 72 value 2 gives RIGHT.
  EXPECT_EQ(c.flags, VISIBLE | TEXT | RIGHT);
  EXPECT_STREQ(c.textPtr(), "");
  // The values of a text start afresh; "#" with nothing after it gives no radius.
  const NElement& d = f.g.el(3);
  // The "_ri" style gives ROUNDIN, and the height falls back to 10 because the earlier 2.5 does
  // not carry over.
  EXPECT_EQ(d.flags, VISIBLE | TEXT | ROUNDIN);
  EXPECT_FLOAT_EQ(d.cr, 0.0f);
  EXPECT_STREQ(d.textPtr(), "");
  EXPECT_FLOAT_EQ(d.y2, 10.0f);
}

// The $ACADVER header value chooses how text bytes are decoded. For AC1021 and AC1032, UTF-8 is
// decoded down to Latin-1, and characters outside Latin-1 become '?'. With AC1009, AC1015 or no
// version, bytes are taken as single-byte text. \U+XXXX escapes are resolved in both modes, and
// malformed ones are kept literally.
TEST(DxfRead, TextEncodings) {
  struct Case {
    const char* name;
    std::string version;
    std::string text;
    std::string want;  // Latin-1
  } cases[] = {
      {"utf8_of_2007", "AC1021", "Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac", "Gr\xfc\xdf" "e ?"},
      {"latin1_of_r12", "AC1009", "Gr\xfc\xdf" "e", "Gr\xfc\xdf" "e"},
      {"cp1252_euro_has_no_latin1", "AC1015", "5 \x80", "5 ?"},
      {"no_version_is_old", "", "\xe9", "\xe9"},
      {"escapes", "AC1015", "\\U+00e9\\U+20AC\\U+00zz\\U+", "\xe9?\\U+00zz\\U+"},
      {"escapes_in_utf8", "AC1032", "caf\\U+00E9", "caf\xe9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DxfFixture f;
    // The header is only added when a version is given; the version becomes the value line of
    // group 1 after $ACADVER.
    std::string head = c.version.empty() ? "" : dxfLines({"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1"}) +
                                                     c.version + "\n0\nENDSEC\n";
    // The case text is written as the raw value line of the TEXT's group 1, so its bytes reach the
    // reader unchanged.
    ASSERT_TRUE(f.read(head + dxfLines({"0", "TEXT", "1"}) + c.text + "\n0\nEOF\n"));
    ASSERT_EQ(f.g.elCount, 1);
    EXPECT_EQ(std::string(f.g.el(0).textPtr()), c.want);
  }
}

TEST(DxfRead, LayersFromTableAndEntities) {
  DxfFixture f;
  // The layer flags in group 70 are 0 (shown), 1 (Frozen) and 4 (Locked). The TABLE's own 70 is 1
  // as well, but it belongs to the table header.
  std::string table = dxfLines({"0", "SECTION", "2", "TABLES", "0", "TABLE", "2", "LAYER", "70", "1",
                                "0", "LAYER", "2", "Unused", "70", "0", "0", "LAYER", "2", "Frozen",
                                "70", "1", "0", "LAYER", "2", "Locked", "70", "4", "0", "ENDTAB", "0",
                                "ENDSEC"});
  std::string ents = dxfLines({"0", "SECTION", "2", "ENTITIES", "0", "POINT", "8", "Frozen", "0",
                               "POINT", "0", "POINT", "8", "Layer-name-longer-than-16", "0", "POINT",
                               "8", "Layer-name-longer-than-16", "0", "ENDSEC", "0", "EOF"});
  ASSERT_TRUE(f.read(table + ents));
  NGraphic& g = f.g;
  // The five layers are Unused, Frozen, Locked, the 16-character truncation of the long name, and
  // default.
  EXPECT_EQ(g.countLayers(), 5);
  EXPECT_NE(g.layerNumber("Unused"), NoLayer);  // named in the table, never used
  EXPECT_FALSE(g.layerShown(g.layerNumber("Frozen")));
  EXPECT_FALSE(g.layerShown(g.layerNumber("Locked")));
  EXPECT_TRUE(g.layerShown(g.layerNumber("Unused")));
  EXPECT_TRUE(g.layerShown(g.layerNumber("default")));  // the table header hides nothing
  ASSERT_EQ(g.elCount, 4);
  // An entity without group 8 stays on the layer of the entity before it.
  EXPECT_EQ(g.el(1).Layernumber, g.layerNumber("Frozen"));
  EXPECT_EQ(g.el(2).Layernumber, g.el(3).Layernumber);
  // Layer names are cut to 16 characters: "Layer-name-longer-than-16" becomes "Layer-name-longe".
  EXPECT_STREQ(g.layerName(g.el(3).Layernumber), "Layer-name-longe");
  // The layer window lists them, sorted by name.
  auto& items = f.t.port.layers().items();
  ASSERT_EQ(items.size(), 5u);
  // In byte order, uppercase sorts before lowercase, giving Frozen, Layer-name-longe, Locked,
  // Unused, default. Frozen comes first and is unticked because the layer is hidden.
  EXPECT_EQ(items[0].name, "Frozen");
  EXPECT_FALSE(items[0].ticked);
}

TEST(DxfRead, HeaderOnlyGivesEmptyDrawingWithDefaultLayer) {
  DxfFixture f;
  ASSERT_TRUE(f.read(dxfLines({"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1009", "0",
                               "ENDSEC", "0", "EOF"})));
  // With no entities the counting pass still reports 1, one more than the elements made, just as
  // each count in CountingPassSizesTheArray is.
  EXPECT_EQ(f.dxf.count, 1u);
  EXPECT_EQ(f.g.elCount, 0);
  EXPECT_EQ(f.g.countLayers(), 1);
  EXPECT_NE(f.g.layerNumber("default"), NoLayer);
}

// Each count is one above the elements the entities will make. A closed polyline of two vertices
// gives two segments, plus one, which is 3. A four-point open LWPOLYLINE gives three segments,
// plus one, which is 4. The array is then sized to the count plus 16.
TEST(DxfRead, CountingPassSizesTheArray) {
  struct Case {
    const char* name;
    std::string dxf;
    unsigned count;
  } cases[] = {
      {"plain", dxfLines({"0", "LINE", "0", "ARC", "0", "CIRCLE", "0", "POINT", "0", "TEXT", "0", "EOF"}), 6},
      {"open_polyline", dxfLines({"0", "POLYLINE", "70", "0", "0", "VERTEX", "0", "VERTEX", "0", "SEQEND"}), 2},
      {"closed_polyline", dxfLines({"0", "POLYLINE", "70", "1", "0", "VERTEX", "0", "VERTEX", "0", "SEQEND"}), 3},
      {"lwpolyline", dxfLines({"0", "LWPOLYLINE", "90", "4", "70", "0", "10", "0", "10", "1", "10", "2",
                               "10", "3", "0", "EOF"}), 4},
      {"ellipse", dxfLines({"0", "ELLIPSE", "0", "EOF"}), 73},
      {"spline", dxfLines({"0", "SPLINE", "72", "8", "40", "0", "40", "0", "40", "0", "40", "0", "40", "1",
                           "40", "1", "40", "1", "40", "1", "10", "0", "0", "EOF"}), 129},
      // Stated counts are believed only as far as the vertices, knots and points are there.
      {"lying_counts", dxfLines({"0", "SPLINE", "72", "90", "40", "0", "40", "1", "10", "1", "0",
                                 "LWPOLYLINE", "70", "1", "90", "2000000000", "10", "1", "10", "2", "0",
                                 "EOF"}), 1 + 2 * 16 + 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DxfFixture f;
    ASSERT_TRUE(f.read(c.dxf));
    EXPECT_EQ(f.dxf.count, c.count);
    EXPECT_EQ(f.g.elCapacity, static_cast<int>(c.count) + 16);
  }
}

// The fixed size from the counting pass is not trusted while filling: all 2999 segments must be
// stored intact.
TEST(DxfRead, EntityWithMoreElementsThanCountedGrowsTheArray) {
  // The vertex count says 2; the polyline has 3000 vertices. No element may overwrite another.
  std::string s = dxfLines({"0", "LWPOLYLINE", "90", "2", "70", "0"});
  for (int i = 0; i < 3000; ++i) s += "10\n" + std::to_string(i) + "\n20\n" + std::to_string(i % 2) + "\n";
  s += "0\nEOF\n";
  DxfFixture f;
  ASSERT_TRUE(f.read(s));
  // 3000 open vertices make 2999 segments; segment i runs from x = i to x = i + 1, so any
  // overwrite shows up as a wrong x.
  ASSERT_EQ(f.g.elCount, 2999);
  for (int i = 0; i < 2999; ++i) {
    ASSERT_FLOAT_EQ(f.g.el(i).x1, static_cast<float>(i)) << i;
    ASSERT_FLOAT_EQ(f.g.el(i).x2, static_cast<float>(i + 1)) << i;
  }
  EXPECT_GE(f.g.elCapacity, 2999);
}

TEST(DxfRead, ProgressCursorAndLayerWindow) {
  std::string s;
  // 2500 points with no group 20; the many elements make several progress steps.
  for (int i = 0; i < 2500; ++i) s += "0\nPOINT\n10\n" + std::to_string(i) + "\n";
  DxfFixture f;
  ASSERT_TRUE(f.read(s + "0\nEOF\n"));
  EXPECT_EQ(f.g.elCount, 2500);
  auto& port = f.t.port;
  ASSERT_EQ(port.progressLabels.size(), 1u);
  EXPECT_EQ(port.progressLabels[0], f.t.env.msg.str(248));
  // The progress values are 0 (or anything) first, then 5, then 25, and after that rise only
  // within (25, 100].
  ASSERT_GE(port.progressValues.size(), 5u);
  EXPECT_EQ(port.progressValues[1], 5);
  EXPECT_EQ(port.progressValues[2], 25);
  for (std::size_t i = 3; i < port.progressValues.size(); ++i) {
    EXPECT_GT(port.progressValues[i], 25);
    EXPECT_LE(port.progressValues[i], 100);
  }
  // Progress is ended exactly once, and the busy cursor is fully released.
  EXPECT_EQ(port.progressEnds, 1);
  EXPECT_EQ(port.busyDepth, 0);
}

TEST(DxfRead, CommaDecimalLocaleChangesNothing) {
  GermanLocale de;
  REQUIRE_GERMAN_LOCALE(de);
  DxfFixture f;
  // "3,5" reads as 3: the comma ends the number even under a comma-decimal locale. The TEXT has no
  // position of its own, so it keeps the line's 1.5,-22.5.
  ASSERT_TRUE(f.read(dxfLines({"0", "LINE", "10", "1.5", "20", "-2.25e1", "11", "3,5", "21", "0", "0",
                               "TEXT", "7", "normal_ro#12.5", "0", "EOF"})));
  EXPECT_EQ(describeAll(f.g), (Lines{"LINE 1.5,-22.5 3,0 @default", "TEXT 1.5,-22.5 h10 '' @default"}));
  // The radius after '#' in the style name is also read with '.' as the decimal point.
  EXPECT_FLOAT_EQ(f.g.el(1).cr, 12.5f);
}

// After a failed read the store is empty and takes new elements as usual.
void expectEmptyAndUsable(NGraphic& g) {
  // Only a count of zero or less is required after a failed read; the first new element must then
  // take slot 0.
  EXPECT_LE(g.elCount, 0);
  EXPECT_EQ(g.countLayers(), 0);
  int i = g.newElement();
  ASSERT_EQ(i, 0);
  g.el(i).setPoint(1, 1, 0);
  EXPECT_EQ(g.elCount, 1);
}

TEST(DxfRead, BadInputFailsCleanly) {
  // A fixed seed makes the same 4096 random bytes on every run.
  std::mt19937 rng(7);
  std::string garbage(4096, 0);
  for (char& c : garbage) c = static_cast<char>(rng() & 0xFF);
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"binary_garbage", garbage},
      {"text_without_dxf", "hello\nworld\n"},
      {"binary_dxf", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + "0\nLINE\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DxfFixture f;
    // Each case first reads a good one-element file, so the failed read must also clear that
    // earlier element.
    ASSERT_TRUE(f.read(dxfLines({"0", "LINE", "11", "1", "0", "EOF"})));
    ASSERT_EQ(f.g.elCount, 1);
    EXPECT_FALSE(f.read(c.bytes));
    EXPECT_FALSE(f.dxf.error().empty());
    EXPECT_EQ(f.t.port.busyDepth, 0);
    expectEmptyAndUsable(f.g);
  }
}

TEST(DxfRead, EveryCutOfAFileReadsWithoutHarm) {
  std::string full = dxfLines({"0", "SECTION", "2", "ENTITIES", "0", "POLYLINE", "70", "1", "0", "VERTEX",
                               "10", "0", "20", "0", "42", "1", "0", "VERTEX", "10", "10", "20", "0", "0",
                               "SEQEND", "0", "SPLINE", "70", "1", "73", "4", "10", "0", "20", "0", "10",
                               "5", "20", "5", "0", "ELLIPSE", "11", "3", "21", "0", "40", "0.5", "42",
                               "6.3", "0", "TEXT", "1", "abc", "0", "LWPOLYLINE", "90", "3", "10", "1",
                               "20", "1", "42", "-0.5", "10", "2", "20", "2", "0", "ENDSEC", "0", "EOF"});
  // Every prefix of the file, from empty to whole, is read, cutting it inside numbers, groups and
  // entities. A read may succeed or fail, but a failure must leave the store empty and usable, and
  // the element count may never pass the capacity.
  for (std::size_t n = 0; n <= full.size(); ++n) {
    DxfFixture f;
    bool ok = f.read(full.substr(0, n));
    if (!ok) expectEmptyAndUsable(f.g);
    ASSERT_LE(f.g.elCount, f.g.elCapacity);
  }
}

TEST(DxfRead, FilesThatCannotBeRead) {
  DxfFixture f;
  f.t.home.write("good.dxf", dxfLines({"0", "POINT", "0", "EOF"}));
  // A successful read records the file name it read.
  ASSERT_TRUE(f.dxf.ReadFile(f.t.home.file("good.dxf"), f.g));
  EXPECT_EQ(f.g.elCount, 1);
  EXPECT_EQ(f.dxf.fileName(), f.t.home.file("good.dxf"));

  EXPECT_FALSE(f.dxf.ReadFile(f.t.home.file("missing.dxf"), f.g));
  // The error text of a missing file contains the file name.
  EXPECT_NE(f.dxf.error().find("missing.dxf"), std::string::npos);
  expectEmptyAndUsable(f.g);

  std::filesystem::create_directory(f.t.home.file("folder.dxf"));
  // A folder given as the file fails, and the error names it.
  EXPECT_FALSE(f.dxf.ReadFile(f.t.home.file("folder.dxf"), f.g));
  EXPECT_NE(f.dxf.error().find("folder"), std::string::npos);
  expectEmptyAndUsable(f.g);

  // Permission bits do not stop the superuser, so the unreadable-file check only runs for other
  // users.
  if (::geteuid() != 0) {  // root reads every file
    f.t.home.write("locked.dxf", dxfLines({"0", "POINT", "0", "EOF"}));
    std::filesystem::permissions(f.t.home.file("locked.dxf"), std::filesystem::perms::none);
    EXPECT_FALSE(f.dxf.ReadFile(f.t.home.file("locked.dxf"), f.g));
    expectEmptyAndUsable(f.g);
  }
}

TEST(DxfRead, MissingLayerWindowGivesNoLayer) {
  DxfFixture f;
  f.t.port.setLayerWindow(false);
  // A separate store on the fixture's environment, read after the layer window is switched off.
  NGraphic g(f.t.env, NGraphic::RoleCad);
  ASSERT_TRUE(f.dxf.ReadBytes(dxfLines({"0", "POINT", "8", "A", "0", "EOF"}), g));
  ASSERT_EQ(g.elCount, 1);
  // Without a layer window, even an entity with group 8 gets NoLayer.
  EXPECT_EQ(g.el(0).Layernumber, NoLayer);
}

}  // namespace
