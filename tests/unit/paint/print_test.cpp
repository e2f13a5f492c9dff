// The printout: page sizes, the placement of the drawing on the page by mode, and the PDF
// page it is written to. Expected placements are worked out by hand from the page, the
// borders and the extent (units of 0.1 mm, page top left at (0, 0), y upwards).
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "port/npdfdc.h"
#include "store/ngraphic.h"
#include "store/nprintpage.h"
#include "testhome.h"

namespace {

TEST(PrintPage, NamedSizesInMillimetres) {
  static const struct {
    const char* name;
    float width, height;
  } Cases[] = {
      {"A4", 210, 297}, {"a3", 297, 420}, {"A0", 841, 1189}, {"Letter", 215.9f, 279.4f},
      {"LEGAL", 215.9f, 355.6f}, {"Tabloid", 279.4f, 431.8f},
  };
  for (const auto& c : Cases) {
    NPageSize s;
    ASSERT_TRUE(pageSizeByName(c.name, s)) << c.name;
    EXPECT_FLOAT_EQ(s.width, c.width) << c.name;
    EXPECT_FLOAT_EQ(s.height, c.height) << c.name;
  }
  NPageSize s;
  EXPECT_FALSE(pageSizeByName("A44", s));
  EXPECT_FALSE(pageSizeByName("", s));
}

TEST(PrintPage, PlacementByTable) {
  using P = NPrintPlacement;
  const NPageSize a4{210, 297}, a4Landscape{297, 210}, letterLandscape{279.4f, 215.9f};
  static const struct Case {
    const char* what;
    int mode;
    NPageSize page;
    NExtent extent;
    float zoom;
    int offsetX, offsetY;
  } Cases[] = {
      // Width limits: 170 mm of room for 100 mm; left edge on the left border (25 mm), the
      // height centred (15 mm above and below).
      {"fit, width limits", P::Fit, a4, {0, 0, 100, 50}, 17.0f, 250, -1910},
      // Height limits: 267 mm of room for 200 mm, 1.335; centre between the borders at
      // x = (210 + 25 - 15) / 2 = 110 mm.
      // Truncated parts: 667.5 -> 667 and 432.5 -> 432; 2670 and 149.99 -> 149.
      {"fit, height limits", P::Fit, a4, {-50, 0, 50, 200}, 13.35f, 667 + 432, -2670 - 149},
      // A vertical line: the width gives no limit.
      {"fit, zero width", P::Fit, a4, {30, 0, 30, 200}, 13.35f, -400 + 1100, -2670 - 149},
      // A horizontal line: the height gives no limit.
      {"fit, zero height", P::Fit, a4, {0, 5, 100, 5}, 17.0f, 250, -85 - 1485},
      // A point prints at 1:1, in the middle of the room.
      {"fit, a point", P::Fit, a4, {7, 7, 7, 7}, 10.0f, -70 + 1100, -70 - 1485},
      {"1:1", P::OneToOne, a4, {0, 0, 100, 50}, 10.0f, 600, -500 - 1235},
      {"1:1 landscape", P::OneToOne, a4Landscape, {0, 0, 100, 50}, 10.0f, 1035, -500 - 800},
      // Letter landscape: 239.4 and 185.9 mm of room for 100 mm; the height limits.
      {"fit, Letter landscape", P::Fit, letterLandscape, {0, 0, 100, 100}, 18.59f, 517,
       -1859 - 149},
      {"user scale 1:2", P::User, a4, {0, 0, 100, 50}, 5.0f, 850, -250 - 1360},
      {"kept zoom", P::Kept, a4, {0, 0, 100, 50}, 4.0f, 900, -200 - 1385},
      {"screen zoom", P::Screen, a4, {0, 0, 100, 50}, 3.0f, 950, -150 - 1410},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.what);
    NPrintPlacement p;
    p.mode = c.mode;
    p.userScale = 0.5f;
    p.keptZoom = 4.0f;
    const NPrintView v = placeOnPage(p, c.page, c.extent, 3.0f);
    EXPECT_NEAR(v.zoom, c.zoom, 1e-5);
    EXPECT_EQ(v.offsetX, c.offsetX);
    EXPECT_EQ(v.offsetY, c.offsetY);
  }
}

TEST(PrintPage, FitCentresBetweenUnequalBorders) {
  // Borders left 40, right 10, top 30, bottom 5 on A4: the room is 160 x 262 mm and its centre
  // lies at x = 40 + 80 = 120 mm, y = -(30 + 131) = -161 mm.
  NPrintPlacement p;
  p.borderLeft = 40, p.borderRight = 10, p.borderTop = 30, p.borderBottom = 5;
  const NExtent e{10, 10, 90, 50};
  const NPrintView v = placeOnPage(p, NPageSize{210, 297}, e, 1.0f);
  EXPECT_FLOAT_EQ(v.zoom, 20.0f);  // 160 / 80 against 262 / 40
  const double cx = (e.xmin + e.xmax) / 2 * v.zoom + v.offsetX;
  const double cy = (e.ymin + e.ymax) / 2 * v.zoom + v.offsetY;
  EXPECT_NEAR(cx, 1200, 1);
  EXPECT_NEAR(cy, -1610, 1);
}

TEST(PrintPage, BordersMustLeaveRoom) {
  NPrintPlacement p;
  EXPECT_TRUE(p.bordersFit(NPageSize{210, 297}));
  p.borderLeft = 195;  // 195 + 15 = 210: no width left
  EXPECT_FALSE(p.bordersFit(NPageSize{210, 297}));
  EXPECT_TRUE(p.bordersFit(NPageSize{297, 210}));
  p.borderLeft = 25, p.borderTop = 282;
  EXPECT_FALSE(p.bordersFit(NPageSize{210, 297}));
  p.borderTop = -1;
  EXPECT_FALSE(p.bordersFit(NPageSize{210, 297}));
}

// The numbers of the PDF: the unit matrix and the line's ends give its length on paper.
struct PdfLine {
  double matrix = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

PdfLine firstLine(const std::string& stream) {
  PdfLine l;
  std::istringstream in(stream);
  std::string word;
  std::vector<std::string> last;
  bool moved = false;
  while (in >> word) {
    if (word == "cm") l.matrix = std::stod(last.at(last.size() - 6));
    else if (word == "m" && !moved) l.x1 = std::stod(last.at(last.size() - 2)), l.y1 = std::stod(last.back());
    else if (word == "l" && !moved) {
      l.x2 = std::stod(last.at(last.size() - 2)), l.y2 = std::stod(last.back());
      moved = true;
    }
    last.push_back(word);
  }
  return l;
}

TEST(PrintPdf, OneToOneLineMeasuresItsLengthOnPaper) {
  TestEnv t;
  NGraphic g(t.env, NGraphic::RoleCad);
  g.newElement();
  g.addLine(0, 0, 100, 0);
  g.zoom = 2.5f, g.offsetX = 7, g.offsetY = 9;
  NPrintPlacement p;
  p.mode = NPrintPlacement::OneToOne;
  NPdfDc pdf(210, 297);
  paintPrintout(g, pdf, p, NPageSize{210, 297});
  // The store's view is its own again.
  EXPECT_FLOAT_EQ(g.zoom, 2.5f);
  EXPECT_EQ(g.offsetX, 7);
  EXPECT_EQ(g.offsetY, 9);
  EXPECT_EQ(g.yUp, 0);

  const PdfLine l = firstLine(pdf.content());
  const double mmPerUnit = l.matrix * 25.4 / 72.0;
  EXPECT_NEAR(mmPerUnit, 0.1, 1e-9);
  EXPECT_NEAR((l.x2 - l.x1) * mmPerUnit, 100.0, 0.1);  // within one unit of 0.1 mm
  EXPECT_EQ(l.y1, l.y2);
  // Centred between the borders: x from 60 to 160 mm, y at half the page's height.
  EXPECT_NEAR(l.x1 * mmPerUnit, 60.0, 0.1);
  EXPECT_NEAR(-l.y1 * mmPerUnit, 148.5, 0.1);
}

// A whole file: one page of the page's size, objects where the cross-reference table says.
TEST(PrintPdf, OnePageOfThePageSize) {
  NPdfDc pdf(215.9, 279.4);
  pdf.moveTo(0, 0);
  pdf.lineTo(100, -100);
  const std::string doc = pdf.document("Teil \xC3\xBC.dxf");
  EXPECT_EQ(doc.rfind("%PDF-1.4\n", 0), 0u);
  EXPECT_NE(doc.find("/MediaBox [0 0 612 792]"), std::string::npos);  // Letter in points
  EXPECT_NE(doc.find("/Count 1"), std::string::npos);
  std::size_t pages = 0;
  for (std::size_t at = doc.find("/Type /Page "); at != std::string::npos;
       at = doc.find("/Type /Page ", at + 1))
    ++pages;
  EXPECT_EQ(pages, 1u);
  EXPECT_NE(doc.find("<FEFF005400650069006C002000FC002E006400780066>"), std::string::npos);
  // startxref names the table, and every entry the start of its object.
  const std::size_t sx = doc.rfind("startxref\n");
  ASSERT_NE(sx, std::string::npos);
  const std::size_t xref = std::stoul(doc.substr(sx + 10));
  ASSERT_EQ(doc.compare(xref, 5, "xref\n"), 0);
  std::istringstream table(doc.substr(xref + 5));
  int first = 0, count = 0;
  table >> first >> count;
  ASSERT_EQ(count, 6);
  std::string off, gen, kind;
  table >> off >> gen >> kind;  // the free entry
  for (int i = 1; i < count; ++i) {
    table >> off >> gen >> kind;
    EXPECT_EQ(doc.compare(std::stoul(off), std::to_string(i).size() + 6,
                          std::to_string(i) + " 0 obj"),
              0)
        << i;
  }
  // The stream's length is what stands between stream and endstream.
  const std::size_t s = doc.find("stream\n") + 7, e = doc.find("endstream");
  const std::size_t len = doc.find("/Length ");
  EXPECT_EQ(std::stoul(doc.substr(len + 8)), e - s);
}

// An empty drawing prints its zero marker only; the texts of the painter (the grid's step)
// are never printed.
TEST(PrintPdf, EmptyDrawingPrintsTheZeroMarker) {
  TestEnv t;
  NGraphic g(t.env, NGraphic::RoleCad);
  NPdfDc pdf(210, 297);
  paintPrintout(g, pdf, NPrintPlacement{}, NPageSize{210, 297});
  const std::string c = pdf.content();
  EXPECT_NE(c.find(" c\n"), std::string::npos);  // the circle as Bezier curves
  EXPECT_NE(c.find("1 0 0 RG"), std::string::npos);  // in light red
  EXPECT_EQ(c.find("0 0 0 RG"), std::string::npos);  // nothing black
}

}  // namespace
