#include <gtest/gtest.h>

#include <string>

#include "formats/nreaders.h"
#include "store/ngraphic.h"
#include "testhome.h"

namespace {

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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(drawingKind(c.name), c.kind);
  }
}

TEST(Readers, ReadDrawingDispatchesAndExplains) {
  TestEnv t;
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
    EXPECT_FALSE(readDrawing(t.env, t.home.file(c.file), g, &error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_EQ(g.elCount, 0);
    EXPECT_EQ(g.countLayers(), 0);
  }
  EXPECT_FALSE(readDrawing(t.env, t.home.file("prog"), g, nullptr));
}

}  // namespace
