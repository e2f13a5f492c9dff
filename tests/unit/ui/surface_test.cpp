// The drawing windows' image: copy and not-xor on every primitive; not-xor twice restores.
#include <gtest/gtest.h>

#include <functional>

#include "qtport/nsurface.h"
#include "uitest.h"

namespace {

// Collects every pixel row by row, so whole images compare with one equality.
std::vector<NColor> all(const NSurface& s) {
  std::vector<NColor> out;
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x) out.push_back(s.pixel(x, y));
  return out;
}

// A line from (2,3) to (6,3) sets x 2 to 5; x 6 keeps the white of a fresh surface, while setPixel
// still reaches it.
TEST(Surface, LinesExcludeTheirLastPixel) {
  NSurface s;
  s.resize(20, 10);
  NDc& dc = s.dc();
  dc.selectPen(NColors::Black);
  dc.moveTo(2, 3);
  dc.lineTo(6, 3);
  EXPECT_EQ(s.pixel(2, 3), NColors::Black);
  EXPECT_EQ(s.pixel(5, 3), NColors::Black);
  EXPECT_EQ(s.pixel(6, 3), NColors::White);
  dc.setPixel(6, 3, NColors::LightRed);
  EXPECT_EQ(s.pixel(6, 3), NColors::LightRed);
}

TEST(Surface, NotXorTwiceRestoresEveryPrimitive) {
  NSurface s;
  s.resize(64, 48);
  NDc& dc = s.dc();
  // A picture to draw over.
  dc.selectPen(NColors::LightBlue);
  for (int y = 0; y < 48; y += 3) {
    dc.moveTo(0, y);
    dc.lineTo(64, y + 7);
  }
  const auto before = all(s);
  // Each figure must change the image, so one drawn wholly off the surface fails; the far-off line
  // needs its ends near the int limits clipped, yet it still crosses the image.
  const std::pair<const char*, std::function<void()>> figures[] = {
      {"line", [&] { dc.moveTo(3, 40); dc.lineTo(60, 2); }},
      {"pixel", [&] { dc.setPixel(10, 10, NColors::LightMagenta); }},
      {"rectangle", [&] { dc.rectangle(5, 5, 40, 30); }},
      {"hollow ellipse", [&] { dc.selectBrush(NColors::White, true); dc.ellipse(8, 8, 21, 21); }},
      {"filled ellipse", [&] { dc.selectBrush(NColors::LightGreen); dc.ellipse(20, 4, 50, 40); }},
      {"text", [&] { dc.text(4, 30, "Abc", AlignLeft, 12, NColors::Black); }},
      {"far-off line", [&] { dc.moveTo(-2000000000, 5); dc.lineTo(2000000000, 9); }},
  };
  for (const auto& [name, draw] : figures) {
    SCOPED_TRACE(name);
    // Rop and pen are set again each round; the brush chosen by the ellipses stays for later
    // figures.
    dc.setRop(NRop::NotXor);
    dc.selectPen(NColors::LightRed);
    draw();
    EXPECT_NE(all(s), before);
    draw();
    EXPECT_EQ(all(s), before);
  }
}

// A white brush under not-xor leaves the inside as it was; only the outline changes pixels.
TEST(Surface, NotXorWithAWhiteBrushKeepsTheInside) {
  NSurface s;
  s.resize(20, 20);
  NDc& dc = s.dc();
  dc.setPixel(10, 10, NColors::LightCyan);
  dc.setRop(NRop::NotXor);
  dc.selectPen(NColors::LightRed);
  dc.selectBrush(NColors::White);
  dc.rectangle(5, 5, 15, 15);
  EXPECT_EQ(s.pixel(10, 10), NColors::LightCyan);
  // Not-xor of red over white gives red; over red gives white again.
  EXPECT_EQ(s.pixel(5, 5), NColors::LightRed);
  EXPECT_EQ(s.pixel(15, 15), NColors::White);  // right and bottom edges excluded
}

}  // namespace
