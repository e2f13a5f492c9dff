// Every icon, cursor and picture number the program uses resolves to a file of ours; a
// number without one gives a visible placeholder.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>

#include "uitest.h"

namespace {

// Checks that every icon, bitmap and cursor number listed in the three arrays gives a usable image
// from the UI environment's icon store, and that a number in none of them still gives something
// that can be drawn. Each test builds its own UiEnv.
constexpr int kIcons[] = {
    1, 5, 10, 11, 13, 14, 15, 30, 32, 34, 36, 38, 40, 60, 62, 64, 70, 71, 80, 90, 100, 101, 102,
    103, 104, 105, 106, 107, 120, 130, 201, 202, 203, 250, 251, 252, 253, 254, 255, 300, 301, 351,
    352, 360, 400, 401, 402, 403, 404, 405, 407, 408, 409, 410, 411, 412, 413, 414, 415, 416, 417,
    418, 500, 501, 502, 503, 601, 602, 603, 604, 605, 606, 607, 608, 609, 700, 701, 702, 703, 704,
    705, 706, 707, 708, 709, 710, 720, 901, 902, 903, 904, 950, 951, 952, 953, 1200, 1201, 1202,
    1203, 1204, 1205, 1206, 1207, 1208, 1400, 1401, 1500, 1501, 1502, 1503, 1504, 1505, 2001,
    2002, 2003, 2010, 2012, 2013, 4000, 4001, 4002, 4003, 4004, 4005, 4006, 4007, 4008, 4009,
    4013, 4014, 4101, 4102, 4103, 4104, 4105, 4106, 6000, 6001,
    // the print preview's bar
    3001, 3002, 3003, 3004, 3005, 3006, 3007, 3008};
constexpr int kBitmaps[] = {1, 2, 3, 4, 5, 6, 11, 12, 100};
constexpr int kCursors[] = {24000, 24001, 24002};

TEST(Icons, EveryNumberHasAFile) {
  UiEnv u;
  for (int id : kIcons) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(u.ui.icons.hasIcon(id));
    const QImage img = u.ui.icons.pixmap(id, 24).toImage();
    ASSERT_FALSE(img.isNull());
    // Something is drawn: not every pixel transparent.
    bool ink = false;
    // The scan stops at the first pixel with nonzero alpha, so an image that is transparent
    // everywhere fails the check below whatever its size.
    for (int y = 0; y < img.height() && !ink; ++y)
      for (int x = 0; x < img.width() && !ink; ++x) ink = qAlpha(img.pixel(x, y)) > 0;
    EXPECT_TRUE(ink);
  }
  for (int id : kBitmaps) {
    SCOPED_TRACE(id);
    // Bitmaps and cursors must also exist as SVG files under icons/ in the environment's home,
    // named by prefix and number, for example icons/bitmap11.svg.
    EXPECT_TRUE(QFileInfo::exists(fromPath(u.home.file("icons/bitmap" + std::to_string(id) + ".svg"))));
    EXPECT_FALSE(u.ui.icons.bitmap(id).isNull());
  }
  for (int id : kCursors) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(QFileInfo::exists(fromPath(u.home.file("icons/cursor" + std::to_string(id) + ".svg"))));
    EXPECT_FALSE(u.ui.icons.cursor(id).pixmap().isNull());
  }
  EXPECT_EQ(u.ui.icons.bitmap(11).size(), QSize(296, 196));
}

TEST(Icons, MissingNumbersShowAPlaceholder) {
  UiEnv u;
  // 31999 is in none of the lists: hasIcon reports false, yet pixmap and bitmap still return
  // non-null images and the cursor falls back to the cross shape.
  EXPECT_FALSE(u.ui.icons.hasIcon(31999));
  const QPixmap pm = u.ui.icons.pixmap(31999, 24);
  ASSERT_FALSE(pm.isNull());
  EXPECT_FALSE(u.ui.icons.bitmap(31999).isNull());
  EXPECT_EQ(u.ui.icons.cursor(31999).shape(), Qt::CrossCursor);
}

}  // namespace
