// The printout through the Qt port's vector device context: painted into an image at 10 pixels
// per millimetre (one pixel per unit of 0.1 mm), a drawing measures on the image what it
// measures on paper; and the preview, the export and the borders of the print job.
#include <QImage>
#include <QPainter>
#include <filesystem>

#include <gtest/gtest.h>

#include "qtport/npainterdc.h"
#include "shell/nprint.h"
#include "store/nprintpage.h"
#include "uitest.h"

namespace {

struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, count = 0;
};

// The bounding box of the black pixels.
Box blackBox(const QImage& img) {
  Box b;
  for (int y = 0; y < img.height(); ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < img.width(); ++x)
      if ((row[x] & 0xFFFFFF) == 0) {
        b.left = std::min(b.left, x), b.right = std::max(b.right, x);
        b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
        ++b.count;
      }
  }
  return b;
}

QImage printed(NGraphic& g, const NPrintPlacement& p, const NPageSize& page) {
  QImage img(static_cast<int>(page.width * 10), static_cast<int>(page.height * 10),
             QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter painter(&img);
  {
    NPainterDc dc(painter, 10.0, 10.0);
    paintPrintout(g, dc, p, page);
  }
  painter.end();
  return img;
}

TEST(Printout, OneToOneLineIsAThousandPixelsAtTenPerMillimetre) {
  UiEnv t;
  NGraphic g(t.env, NGraphic::RoleCad);
  // Beside the origin, whose red marker would cover the line's start.
  addLine(g, 10, 0, 110, 0);
  NPrintPlacement p;
  p.mode = NPrintPlacement::OneToOne;
  const QImage img = printed(g, p, NPageSize{210, 297});
  const Box b = blackBox(img);
  // One pixel wide, 100 mm long, centred between the borders (x 60 to 160 mm, y 148.5 mm).
  EXPECT_EQ(b.bottom - b.top, 0);
  EXPECT_NEAR(b.right - b.left, 1000, 1);
  EXPECT_NEAR(b.left, 600, 1);
  EXPECT_NEAR(b.top, 1485, 1);
}

TEST(Printout, FitCentresBetweenTheBorders) {
  UiEnv t;
  NGraphic g(t.env, NGraphic::RoleCad);
  // A 100 x 50 mm frame far from the origin: the frame fills the room between the left and
  // right borders (25 and 15 mm of 210) and stands in the middle between top and bottom.
  addLine(g, 500, 300, 600, 300);
  addLine(g, 600, 300, 600, 350);
  addLine(g, 600, 350, 500, 350);
  addLine(g, 500, 350, 500, 300);
  const QImage img = printed(g, NPrintPlacement{}, NPageSize{210, 297});
  const Box b = blackBox(img);
  EXPECT_NEAR(b.left, 250, 1);
  EXPECT_NEAR(b.right, 1950, 1);
  EXPECT_NEAR(b.top, 1060, 1);
  EXPECT_NEAR(b.bottom, 1910, 1);
  // Landscape A4: 257 mm of room for 100, 180 for 50: the width still limits (2.57).
  const QImage wide = printed(g, NPrintPlacement{}, NPageSize{297, 210});
  const Box w = blackBox(wide);
  EXPECT_NEAR(w.right - w.left, 2570, 2);
  EXPECT_NEAR(w.left, 250, 1);
  EXPECT_NEAR(w.bottom - w.top, 1285, 2);
  // Offsets are truncated (here 407.5 to 407) and a line on a pixel boundary takes the row
  // above it: within two pixels, a fifth of a millimetre.
  EXPECT_NEAR((w.top + w.bottom) / 2.0, 1050, 2);
}

// The job takes the page in millimetres from the printer's layout, and the borders dialog's
// values are refused when they leave no room.
TEST(PrintJob, PageFromTheLayoutAndBordersThatLeaveNoRoom) {
  UiEnv t;
  NGraphic g(t.env, NGraphic::RoleCad);
  addLine(g, 0, 0, 100, 0);
  NPrintJob job(t.ui, g);
  NPageSize a4;
  ASSERT_TRUE(pageSizeByName("A4", a4));
  job.setPage(a4, false);
  EXPECT_NEAR(job.pageSize().width, 210.0, 0.01);
  EXPECT_NEAR(job.pageSize().height, 297.0, 0.01);
  job.setPage(NPageSize{215.9f, 279.4f}, true);
  EXPECT_NEAR(job.pageSize().width, 279.4, 0.01);
  EXPECT_NEAR(job.pageSize().height, 215.9, 0.01);
  job.setPage(a4, false);

  EXPECT_FLOAT_EQ(job.placement.borderLeft, t.env.ini.BorderLeft);
  NPreviewWin preview(t.ui, job, nullptr);
  EXPECT_FALSE(preview.setBorders(100, 15, 110, 15));  // 210 mm of 210
  EXPECT_FLOAT_EQ(job.placement.borderLeft, t.env.ini.BorderLeft);
  EXPECT_FLOAT_EQ(job.placement.borderRight, t.env.ini.BorderRight);
  EXPECT_TRUE(preview.setBorders(10, 10, 10, 10));
  EXPECT_FLOAT_EQ(job.placement.borderLeft, 10.0f);

  // Modes from the bar; the scale field shows the scale of the placement.
  preview.command(NPrnMenu::OneToOne);
  EXPECT_EQ(job.placement.mode, NPrintPlacement::OneToOne);
  preview.setScale(0.5);
  EXPECT_EQ(job.placement.mode, NPrintPlacement::User);
  EXPECT_FLOAT_EQ(job.placement.userScale, 0.5f);
  preview.setScale(0);  // no scale: nothing changes
  EXPECT_FLOAT_EQ(job.placement.userScale, 0.5f);

  // The export writes one page of the page's size with the placement chosen last.
  const std::string pdf = t.home.file("out.pdf");
  std::string error;
  ASSERT_TRUE(job.exportPdf(pdf, error)) << error;
  const std::string bytes = readFile(pdf);
  EXPECT_NE(bytes.find("/MediaBox [0 0 595.2756 841.8898]"), std::string::npos);
  // Half size: 100 mm as 500 units, centred in the room (x 10 to 200 mm): 80 to 130 mm.
  EXPECT_NE(bytes.find("800 -1485 m\n1300 -1485 l\n"), std::string::npos);
}

}  // namespace
