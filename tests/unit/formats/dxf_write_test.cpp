/*
 * Tests of DXF writing. Drawing builds a store through the element operations and writes it with
 * NDxf::WriteFile into the test home; pairs and groupValues split the written text into (code,
 * value) groups so checks can aim at one entity type. The tests cover the exact file for an empty
 * store, how each element kind and text is written, layer visibility, locale independence,
 * progress and failed writes. Several tests read the file back and compare it with what was
 * stored.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dxftest.h"

namespace {

using Lines = std::vector<std::string>;

// A store filled through the element operations, on layers created by name.
struct Drawing {
  TestEnv t;
  // Members are built in declaration order, so t exists before g and dxf take its environment.
  NGraphic g{t.env, NGraphic::RoleCad};
  NDxf dxf{t.env};
  Drawing() { g.allocElements(0); }
  NElement& add() { return g.el(g.newElement()); }
  int layer(const char* name) { return g.getLayer(name, false); }
  // The file is read even when the write fails, since EXPECT_TRUE does not return.
  std::string write() {
    std::string path = t.home.file("out.dxf");
    EXPECT_TRUE(dxf.WriteFile(path, g)) << dxf.error();
    return readFile(path);
  }
  // Every text starts at 1,2 with height 5, as groups 20, 11 and 40 of the written file show. The
  // length passed is strlen + 1, which counts the terminating zero.
  void addText(const char* s, std::uint32_t style, int font, float radius, int layerNo) {
    add().setText(1, 2, font, s, static_cast<int>(std::strlen(s)) + 1, style, 5, 0, radius, 1, 3, 14,
                  layerNo);
  }
};

// Pairs of (code, value) of the file, codes trimmed.
std::vector<std::pair<std::string, std::string>> pairs(const std::string& file) {
  std::vector<std::pair<std::string, std::string>> v;
  std::size_t pos = 0;
  auto next = [&]() {
    // The last line may have no '\n', as after EOF; it is then taken whole and pos moves to the
    // end.
    std::size_t lf = file.find('\n', pos);
    std::string s = file.substr(pos, lf == std::string::npos ? std::string::npos : lf - pos);
    pos = lf == std::string::npos ? file.size() : lf + 1;
    return s;
  };
  while (pos < file.size()) {
    std::string code = next();
    std::string value = next();
    code.erase(0, code.find_first_not_of(' '));
    v.emplace_back(code, value);
  }
  return v;
}

// The values of the groups with this code inside the entities of the given name.
Lines groupValues(const std::string& file, const std::string& entity, const std::string& code) {
  Lines out;
  bool inside = false;
  for (auto& [c, v] : pairs(file)) {
    if (c == "0") inside = v == entity;
    else if (inside && c == code) out.push_back(v);
  }
  return out;
}

TEST(DxfWrite, EmptyStoreGivesACompleteFile) {
  Drawing d;
  d.g.xmin = -1.5f, d.g.ymin = 2, d.g.xmax = 100, d.g.ymax = 50.25f;
  // Numbers are written with six decimals and integer values right-aligned to six columns, and
  // there is no newline after EOF.
  EXPECT_EQ(d.write(),
            "  0\nSECTION\n  2\nHEADER\n"
            "  9\n$LIMMIN\n 10\n-1.500000\n 20\n2.000000\n"
            "  9\n$LIMMAX\n 10\n100.000000\n 20\n50.250000\n"
            "  9\n$EXTMIN\n 10\n-1.500000\n 20\n2.000000\n"
            "  9\n$EXTMAX\n 10\n100.000000\n 20\n50.250000\n"
            "  0\nENDSEC\n  0\nSECTION\n  2\nTABLES\n  0\n"
            "TABLE\n  2\nLTYPE\n 70\n     1\n  0\nLTYPE\n  2\n"
            "CONTINUOUS\n 70\n    64\n  3\nAusgez\n 72\n    65\n 73\n"
            "  0\n 40\n0.000000\n  0\nENDTAB\n  0\nTABLE\n"
            "  2\nLAYER\n 70\n     1\n"
            "  0\nENDTAB\n"
            "  0\nENDSEC\n  0\nSECTION\n  2\n"
            "BLOCKS\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n"
            "  0\nENDSEC\n  0\nEOF");
}

TEST(DxfWrite, EntitiesAsTheyStand) {
  Drawing d;
  int a = d.layer("A"), b = d.layer("B");
  d.add().setLine(0, 0, 10, 5, a);
  d.add().setLine(1, 1, 2, 2, a);
  // A cleared VISIBLE flag keeps the element out of the file, so only one LINE is found.
  d.g.el(1).flags &= ~VISIBLE;  // hidden: not written
  d.add().setArc(5, 5, 3, 90, 0, true, b);
  d.add().setPoint(-1, 0.5f, b);
  // The layer 77 is not in the table, so the circle is written on layer "0".
  d.add().setCircle(0, 0, 2, 0, 360, false, 77);  // layer not in the table
  d.add().setRapid(4, 4);
  std::string f = d.write();
  // Lines end in '\n' only.
  EXPECT_EQ(f.find('\r'), std::string::npos);
  EXPECT_EQ(groupValues(f, "LINE", "10"), (Lines{"0.000000"}));
  EXPECT_EQ(groupValues(f, "LINE", "21"), (Lines{"5.000000"}));
  // A clockwise arc from 90 to 0 is the counter-clockwise arc from 0 to 90.
  EXPECT_EQ(groupValues(f, "ARC", "50"), (Lines{"0.000000"}));
  EXPECT_EQ(groupValues(f, "ARC", "51"), (Lines{"90.000000"}));
  EXPECT_EQ(groupValues(f, "ARC", "8"), (Lines{"B"}));
  EXPECT_EQ(groupValues(f, "POINT", "10"), (Lines{"-1.000000"}));
  EXPECT_EQ(groupValues(f, "CIRCLE", "8"), (Lines{"0"}));
  EXPECT_EQ(groupValues(f, "CIRCLE", "40"), (Lines{"2.000000"}));
  EXPECT_EQ(groupValues(f, "LAYER", "2"), (Lines{"A", "B"}));
  EXPECT_EQ(groupValues(f, "LINE", "62"), (Lines{"     7"}));
  EXPECT_EQ(groupValues(f, "LINE", "6"), (Lines{"CONTINUOUS"}));
  // On a line, groups 8, 62 and 6 come right before the coordinates, in this order.
  EXPECT_NE(f.find("  0\nLINE\n  8\nA\n 62\n     7\n  6\nCONTINUOUS\n 10\n"), std::string::npos);
}

// Switching a layer off is a view setting: its elements are saved, and the layer comes back
// switched off. Deleted elements are not saved.
TEST(DxfWrite, ElementsOfAHiddenLayerAreSavedAndTheLayerStaysHidden) {
  Drawing d;
  NHeadlessLayerList list;
  d.g.setLayerList(&list);
  const int shown = d.layer("Shown"), off = d.layer("Off");
  d.add().setLine(0, 0, 10, 0, shown);
  d.add().setCircle(5, 5, 2, 0, 360, false, off);
  d.addText("note", 0, 0, 0, off);
  d.add().setLine(1, 1, 2, 2, off);
  // The deleted fourth element must not be written.
  d.g.deleteElement(d.g.el(3));
  d.g.updateLayerList();
  ASSERT_EQ(list.items().size(), 2u);
  ASSERT_EQ(list.items()[0].name, "Off");  // the table is sorted by name
  // Index 0 is "Off" because the list is sorted by name; unticking it hides that layer.
  list.setTicked(0, false);
  d.g.applyLayerVisibility(false);
  ASSERT_FALSE(d.g.el(1).has(VISIBLE));
  // countInDrawing still counts the hidden layer's elements but not the deleted one.
  EXPECT_EQ(d.g.countInDrawing(), 3);

  const std::string f = d.write();
  EXPECT_EQ(groupValues(f, "CIRCLE", "40"), (Lines{"2.000000"}));
  EXPECT_EQ(groupValues(f, "TEXT", "1"), (Lines{"note"}));
  EXPECT_EQ(groupValues(f, "LINE", "11"), (Lines{"10.000000"}));  // not the deleted line
  EXPECT_EQ(groupValues(f, "LAYER", "2"), (Lines{"Off", "Shown"}));
  // The switched-off layer is written with colour -7, and the shown layer with 7.
  EXPECT_EQ(groupValues(f, "LAYER", "62"), (Lines{"    -7", "     7"}));

  NHeadlessLayerList backList;
  NGraphic back(d.t.env, NGraphic::RoleCad);
  back.setLayerList(&backList);
  NDxf reader(d.t.env);
  ASSERT_TRUE(reader.ReadFile(d.t.home.file("out.dxf"), back)) << reader.error();
  ASSERT_EQ(back.elCount, 3);
  EXPECT_EQ(back.countInDrawing(), 3);
  EXPECT_FALSE(back.layerShown(back.layerNumber("Off")));
  EXPECT_TRUE(back.layerShown(back.layerNumber("Shown")));
  int shownNow = 0;
  for (int i = 0; i < back.elCount; ++i) shownNow += back.el(i).has(VISIBLE) ? 1 : 0;
  // Only the line on "Shown" comes back visible; the circle and text come back on the hidden
  // layer.
  EXPECT_EQ(shownNow, 1);
}

TEST(DxfWrite, TextLinesStylesAndEncoding) {
  Drawing d;
  int t = d.layer("T");
  // Texts are split at '\n' and at "\r\n", and an empty line is dropped but keeps its place.
  d.addText("A\n\nC", CENTER, 0, 0, t);
  d.addText("one\r\ntwo", ROUNDOUT, 1, 20, t);
  d.addText("in", ROUNDIN | RIGHT | CENTER, 0, 7.5f, t);
  d.addText("caf\xe9 \x85", 0, 0, 0, t);
  std::string f = d.write();
  // The byte 0xE9 fits a single byte and is kept, while 0x85 is written as a \U+ escape.
  EXPECT_EQ(groupValues(f, "TEXT", "1"), (Lines{"A", "C", "one", "two", "in", "caf\xe9 \\U+0085"}));
  // The third line of the first text stands two line spacings below the first.
  EXPECT_EQ(groupValues(f, "TEXT", "20"), (Lines{"2.000000", "-26.000000", "2.000000", "2.000000",
                                                 "2.000000", "2.000000"}));
  // Group 11 is written only for the three lines whose group 72 is not 0: A, C and "in".
  EXPECT_EQ(groupValues(f, "TEXT", "11"), (Lines{"1.000000", "1.000000", "1.000000"}));
  // CENTER gives 1 and RIGHT gives 2; with both set, as on "in", RIGHT wins.
  EXPECT_EQ(groupValues(f, "TEXT", "72"), (Lines{"1", "1", "0", "0", "2", "0"}));
  // Font 1 gives "cursive", and the rounding flag adds _ro or _ri with the radius after '#'. The
  // second line of the arc text gets radius 20 + 14 = 34.
  Lines styles{"normal", "normal", "cursive_ro#20.000000", "cursive_ro#34.000000", "normal_ri#7.500000",
               "normal"};
  EXPECT_EQ(groupValues(f, "TEXT", "7"), styles);
  // Every style used is defined, once.
  EXPECT_EQ(groupValues(f, "STYLE", "2"),
            (Lines{"normal", "cursive_ro#20.000000", "cursive_ro#34.000000", "normal_ri#7.500000"}));
  EXPECT_EQ(groupValues(f, "TEXT", "40"), Lines(6, "5.000000"));
}

TEST(DxfWrite, RoundTripKeepsEveryKindOnItsLayer) {
  Drawing d;
  int a = d.layer("Alpha"), b = d.layer("Beta"), c = d.layer("Gamma");
  d.add().setPoint(1.25f, -2.5f, a);
  d.add().setLine(0, 0, 123.456f, -7.125f, a);
  d.add().setArc(10, 10, 4, 30, 120, false, b);
  d.add().setArc(-5, 5, 2, 200, 100, true, b);
  d.add().setCircle(50, 50, 12.5f, 0, 360, false, c);
  d.addText("first\nsecond", 0, 1, 0, c);
  d.addText("arc text", ROUNDOUT | CENTER, 0, 30, a);
  d.write();

  NGraphic back(d.t.env, NGraphic::RoleCad);
  NDxf reader(d.t.env);
  ASSERT_TRUE(reader.ReadFile(d.t.home.file("out.dxf"), back)) << reader.error();
  // The describe form rounds 123.456 to 123.5; the stored value stays exact. The second line of
  // the first text comes back at 2 − 14 = −12.
  EXPECT_EQ(describeAll(back), (Lines{
                                   "POINT 1.25,-2.5 @Alpha",
                                   "LINE 0,0 123.5,-7.125 @Alpha",
                                   "ARC 10,10 r4 30>120 @Beta",
                                   "ARC -5,5 r2 100>200 @Beta",  // clockwise comes back ccw, swapped
                                   "CIRCLE 50,50 r12.5 0>360 @Gamma",
                                   "TEXT 1,2 h5 'first' @Gamma",
                                   "TEXT 1,-12 h5 'second' @Gamma",
                                   "TEXT 1,2 h5 'arc text' @Alpha",
                               }));
  EXPECT_FLOAT_EQ(back.el(1).x2, 123.456f);
  const NElement& second = back.el(6);
  EXPECT_FLOAT_EQ(second.a2, 1.0f);  // font
  EXPECT_FLOAT_EQ(second.x2, 1.0f);  // 0.2 h
  EXPECT_FLOAT_EQ(second.cx, 3.0f);  // 0.6 h
  EXPECT_FLOAT_EQ(second.cy, 7.0f);  // 1.4 h
  const NElement& round = back.el(7);
  EXPECT_EQ(round.flags, VISIBLE | TEXT | ROUNDOUT | CENTER);
  EXPECT_FLOAT_EQ(round.cr, 30.0f);
  // The fourth layer is "default", which reading always creates.
  EXPECT_EQ(back.countLayers(), 4);  // the three, and "default"
}

TEST(DxfWrite, CommaDecimalLocaleChangesNothing) {
  Drawing plain;
  plain.add().setLine(0.5f, -1.25f, 1e6f, 3, plain.layer("L"));
  std::string expected = plain.write();
  GermanLocale de;
  REQUIRE_GERMAN_LOCALE(de);
  Drawing d;
  d.add().setLine(0.5f, -1.25f, 1e6f, 3, d.layer("L"));
  std::string f = d.write();
  // The same drawing must give the same bytes under a comma-decimal locale.
  EXPECT_EQ(f, expected);
  EXPECT_NE(f.find("1000000.000000"), std::string::npos);
  NGraphic back(d.t.env, NGraphic::RoleCad);
  NDxf reader(d.t.env);
  ASSERT_TRUE(reader.ReadFile(d.t.home.file("out.dxf"), back));
  EXPECT_EQ(describeAll(back), (Lines{"LINE 0.5,-1.25 1e+06,3 @L"}));
}

TEST(DxfWrite, ProgressAndCursor) {
  Drawing d;
  for (int i = 0; i < 2500; ++i) d.add().setPoint(static_cast<float>(i), 0, 0);
  d.write();
  auto& port = d.t.port;
  ASSERT_EQ(port.progressLabels.size(), 1u);
  EXPECT_EQ(port.progressValues, (std::vector<int>{0, 39, 79}));
  EXPECT_EQ(port.progressEnds, 1);
  EXPECT_EQ(port.busyDepth, 0);
}

// True only if the folder holds nothing but out.dxf, so any temporary file left behind by a write
// fails the check. An empty folder also gives true.
bool onlyOutDxf(const std::string& folder) {
  for (auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename() != "out.dxf") return false;
  return true;
}

TEST(DxfWrite, FailedWritesLeaveTheOldFile) {
  Drawing d;
  d.add().setLine(0, 0, 1, 1, 0);
  std::string folder = d.t.home.file("w");
  std::filesystem::create_directory(folder);
  std::string target = folder + "/out.dxf";
  writeFile(target, "old contents");

  EXPECT_FALSE(d.dxf.WriteFile(d.t.home.file("no/such/folder/x.dxf"), d.g));
  EXPECT_FALSE(d.dxf.error().empty());
  // Writing to the path of a folder fails as well.
  EXPECT_FALSE(d.dxf.WriteFile(folder, d.g));  // a folder
  EXPECT_EQ(d.t.port.busyDepth, 0);

  // A full disk, as the file size limit makes it: the write fails, the old file stays.
  for (int i = 0; i < 20000; ++i) d.add().setLine(static_cast<float>(i), 0, 1, 1, 0);
  // About 20000 lines exceed the 100000-byte file size limit set below.
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // Past the limit, the process gets SIGXFSZ, which would otherwise end it. Ignoring it makes the
  // write call fail instead.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 100000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool ok = d.dxf.WriteFile(target, d.g);
  // The limit and handler are restored right after the write, so the reads and checks below are
  // not limited.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(ok);
  EXPECT_NE(d.dxf.error().find("write error"), std::string::npos) << d.dxf.error();
  // The failed write left the target untouched and no other file in the folder.
  EXPECT_EQ(readFile(target), "old contents");
  EXPECT_TRUE(onlyOutDxf(folder));

  // And a good write replaces it, keeping nothing else behind.
  ASSERT_TRUE(d.dxf.WriteFile(target, d.g)) << d.dxf.error();
  EXPECT_NE(readFile(target), "old contents");
  EXPECT_TRUE(onlyOutDxf(folder));
}

}  // namespace

namespace {

// Files of another DXF writer (R12, R2000, R2018): read, written by us, read back the same.
TEST(DxfWrite, FilesOfOtherProgramsSurviveARoundTrip) {
  for (const char* name : {"r12_mixed.dxf", "r2000_curves.dxf", "r2018_utf8.dxf"}) {
    SCOPED_TRACE(name);
    Drawing d;
    // Curves as the segment settings cut them: the arcs fitted within the chord tolerance end
    // on angles and centres a millionth off zero, below the six decimals that the file keeps.
    d.t.env.ini.DxfChordTolerance = 0.0f;
    ASSERT_TRUE(d.dxf.ReadFile(std::string(MILLVANE_TEST_DATA) + "/dxf/" + name, d.g)) << d.dxf.error();
    EXPECT_GT(d.g.elCount, 5);
    d.write();
    NGraphic back(d.t.env, NGraphic::RoleCad);
    NDxf reader(d.t.env);
    ASSERT_TRUE(reader.ReadFile(d.t.home.file("out.dxf"), back)) << reader.error();
    // Clockwise arcs come back counter-clockwise with swapped angles.
    Lines visible;
    for (int i = 0; i < d.g.elCount; ++i) {
      // A copy, so setDirection changes only the expected description and not the store.
      NElement e = d.g.el(i);
      if (!e.has(VISIBLE)) continue;
      // The written clockwise arcs come back counter-clockwise, so the expected arcs are turned
      // the same way before comparing.
      if (e.has(ARC)) e.setDirection(true);
      visible.push_back(describe(e, d.g));
    }
    EXPECT_EQ(describeAll(back), visible);
  }
}

}  // namespace
