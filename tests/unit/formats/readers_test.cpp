/*
 * Tests how a drawing file finds its format. drawingKind maps a name to a kind by its last
 * extension, ignoring case. readDrawing picks the reader, fills the store and writes an
 * explanation into the error string on failure. The format table ties each extension to one
 * format, a dialog filter and possibly a writer. formatByContent recognises a file by its first
 * bytes when the extension names no format.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "formats/nreaders.h"
#include "store/ngraphic.h"
#include "testhome.h"

namespace {

// Only the text after the last dot of the file name counts. A dot in a folder name does not count,
// and a trailing dot alone maps to NC. "x.dxf.bak" is unknown and "a.gcod" is Gerber.
TEST(Readers, KindByExtension) {
  struct Case {
    const char* name;
    NDrawingKind kind;
  } cases[] = {
      {"part.dxf", NDrawingKind::Dxf},       {"PART.DXF", NDrawingKind::Dxf},
      {"plot.Plt", NDrawingKind::Plt},       {"board.ger", NDrawingKind::Ger},
      {"board.gtl", NDrawingKind::Ger},      {"board.g1", NDrawingKind::Ger},
      {"a.G", NDrawingKind::Ger},            {"note.txt", NDrawingKind::Txt},
      {"prog.nc", NDrawingKind::Nc},         {"prog.CNC", NDrawingKind::Nc},
      {"prog.d", NDrawingKind::Nc},          {"prog.", NDrawingKind::Nc},
      {"prog", NDrawingKind::Unknown},       {"x.dxf.bak", NDrawingKind::Unknown},
      {"x.dx", NDrawingKind::Unknown},       {"/home/u/.gnupg/key", NDrawingKind::Unknown},
      {"/a.b/part.dxf", NDrawingKind::Dxf},  {"", NDrawingKind::Unknown},
      // what other programs name their files
      {"a.ngc", NDrawingKind::Nc},           {"a.GCODE", NDrawingKind::Nc},
      {"a.tap", NDrawingKind::Nc},           {"a.hp", NDrawingKind::Plt},
      {"a.hpg", NDrawingKind::Plt},          {"a.HPGL", NDrawingKind::Plt},
      {"a.gbr", NDrawingKind::Ger},          {"a.GTL", NDrawingKind::Ger},
      {"a.gbl", NDrawingKind::Ger},          {"a.gto", NDrawingKind::Ger},
      {"a.gts", NDrawingKind::Ger},          {"a.gko", NDrawingKind::Ger},
      {"a.gm1", NDrawingKind::Ger},          {"a.cmp", NDrawingKind::Ger},
      {"a.sol", NDrawingKind::Ger},          {"a.pho", NDrawingKind::Ger},
      {"a.top", NDrawingKind::Ger},          {"a.gcod", NDrawingKind::Ger},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(drawingKind(c.name), c.kind);
  }
}

TEST(Readers, ReadDrawingDispatchesAndExplains) {
  TestEnv t;
  // One store is reused for every read below. Each successful read replaces what the previous read
  // left.
  NGraphic g(t.env, NGraphic::RoleCad);
  t.home.write("a.DXF", "0\nLINE\n11\n1\n0\nEOF\n");
  std::string error;
  ASSERT_TRUE(readDrawing(t.env, t.home.file("a.DXF"), g, &error)) << error;
  EXPECT_EQ(g.elCount, 1);
  t.home.write("p.plt", "IN;SP1;PU0,0;PD400,0;");
  ASSERT_TRUE(readDrawing(t.env, t.home.file("p.plt"), g, &error)) << error;
  EXPECT_EQ(g.elCount, 1);
  EXPECT_TRUE(g.el(0).has(LINE));
  // A text file asks the text dialog, which the tests' port answers OK unchanged.
  t.home.write("n.txt", "hello\n");
  ASSERT_TRUE(readDrawing(t.env, t.home.file("n.txt"), g, &error)) << error;
  ASSERT_EQ(g.elCount, 1);
  EXPECT_TRUE(g.el(0).has(TEXT));
  // The text reader opened exactly one dialog, whose title the test port recorded.
  EXPECT_EQ(t.port.textDialogTitles.size(), 1u);
  t.home.write("moves.D", "G1 X1 Y1\nG1 X2 Y0\n");
  ASSERT_TRUE(readDrawing(t.env, t.home.file("moves.D"), g, &error)) << error;
  EXPECT_EQ(g.elCount, 2);

  struct Case {
    const char* file;
    const char* says;
  } cases[] = {
      {"missing.dxf", "missing.dxf"},
      {"prog.nc", "prog.nc: No such file or directory"},
      {"photo.png", "unknown file type"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    error.clear();
    // On each failure the store is emptied. The message names the file, and for NC it includes the
    // system error text; an unknown extension is reported as such.
    EXPECT_FALSE(readDrawing(t.env, t.home.file(c.file), g, &error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_EQ(g.elCount, 0);
    EXPECT_EQ(g.countLayers(), 0);
  }
  // The error pointer may be null. "prog" has no extension and was never written.
  EXPECT_FALSE(readDrawing(t.env, t.home.file("prog"), g, nullptr));
}

// Each extension belongs to one format, and every format's dialog filter lists all of its
// extensions.
TEST(Readers, FormatTableNamesEachExtensionOnce) {
  // seen catches an extension listed by two formats, and formatByExtension must return the very
  // format that lists it. The bare "." entry is left out of the filter check.
  std::set<std::string> seen;
  for (const NFormat& f : drawingFormats()) {
    for (const char* e : f.extensions) {
      EXPECT_TRUE(seen.insert(e).second) << e;
      EXPECT_EQ(formatByExtension(std::string("x") + e), &f) << e;
      if (std::string(e) != ".") {
        EXPECT_NE(dialogFilter(f).find(std::string("*") + e), std::string::npos) << e;
      }
    }
  }
  EXPECT_EQ(dialogFilter(formatOf(NDrawingKind::Nc)),
            "NC (Numeric Controlled) (*.nc *.NC *.cnc *.CNC *.d *.D *.tap *.TAP *.ngc *.NGC "
            "*.gcode *.GCODE)");
  // Only DXF and TXT can be written, so HPGL has no writer.
  EXPECT_EQ(saveFilters().size(), 2u);
  EXPECT_EQ(writableExtensions(), ".dxf or .txt");
  EXPECT_EQ(writerFor("a.TXT"), &formatOf(NDrawingKind::Txt));
  EXPECT_EQ(writerFor("a.plt"), nullptr);
}

// A file whose extension names no format is recognised by its first bytes where they leave
// no doubt; text that could be anything is not.
TEST(Readers, RecognisesContentWithoutAKnownExtension) {
  // DXF is recognised from its group code 0 with SECTION, a 999 comment before it, or the binary
  // sentinel; a lone "0\nLINE" is not enough. HPGL needs more than a leading IN, as "INSERT COIN"
  // shows.
  struct Case {
    const char* head;
    NDrawingKind kind;
  } cases[] = {
      {"  0\r\nSECTION\r\n  2\r\nHEADER\r\n", NDrawingKind::Dxf},
      {"999\nmade by hand\n0\nSECTION\n", NDrawingKind::Dxf},
      {"AutoCAD Binary DXF\r\n\x1a", NDrawingKind::Dxf},
      {"G04 KiCad board*\n%FSLAX46Y46*%\n%MOMM*%\n", NDrawingKind::Ger},
      {"%FSLAX24Y24*%\n%MOIN*%\n", NDrawingKind::Ger},
      {"G04 outline*\nD10*\n", NDrawingKind::Ger},
      {"IN;SP1;PU0,0;PD100,0;", NDrawingKind::Plt},
      {"\x1b.(;\x1b.I81;;17:IN;SP1;", NDrawingKind::Plt},
      {"IN\nSP1\nPU 0 0\n", NDrawingKind::Plt},
      {"%\nO1000\nG21 G90\nG0 X0 Y0\n", NDrawingKind::Nc},
      {"(sample program)\ng21\ng0 x1 y1\n", NDrawingKind::Nc},
      {"N10 G00 X0 Y0\n", NDrawingKind::Nc},
      {"; post: grbl\nG90\n", NDrawingKind::Nc},
      {"hello world\n", NDrawingKind::Unknown},
      {"0\nLINE\n", NDrawingKind::Unknown},
      {"INSERT COIN", NDrawingKind::Unknown},
      {"", NDrawingKind::Unknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.head);
    const NFormat* f = formatByContent(c.head);
    EXPECT_EQ(f ? f->kind : NDrawingKind::Unknown, c.kind);
  }
  TestEnv t;
  NGraphic g(t.env, NGraphic::RoleCad);
  // The file has no extension, so its DXF content decides the format.
  t.home.write("export", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n0\n20\n0\n11\n5\n21\n0\n0\nENDSEC\n0\nEOF\n");
  std::string error;
  ASSERT_TRUE(readDrawing(t.env, t.home.file("export"), g, &error)) << error;
  EXPECT_EQ(g.elCount, 1);
  // The extension wins over the content.
  t.home.write("export.txt", "0\nSECTION\n");
  ASSERT_TRUE(readDrawing(t.env, t.home.file("export.txt"), g, &error)) << error;
  ASSERT_EQ(g.elCount, 1);
  EXPECT_TRUE(g.el(0).has(TEXT));
}

}  // namespace
