// The snap marker and the highlight on a pixel image: drawn not-xor, so that taking them off
// restores every pixel; when the marker shows; the highlight's colours.
#include <cstdlib>
#include <vector>

#include "snaptest.h"

namespace {

class SnapMarkerTest : public SnapTest {
 protected:
  SnapMarkerTest() {
    // A pattern of many colours, so that no changed pixel can hide.
    std::uint32_t v = 12345;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        v = v * 1103515245u + 12345u;
        img.setPixel(x, y, (v >> 8) & 0xFFFFFF);
      }
    line(0, 0, 50, 0);
    line(50, 0, 50, 40);
    circle(-60, 20, 15);
  }
  std::vector<std::uint32_t> pixels() const {
    return std::vector<std::uint32_t>(img.data(), img.data() + img.width() * img.height());
  }
  // Pixels that differ from before, and the largest distance (in x or y) of any of them from
  // the pixel (cx, cy).
  int changed(const std::vector<std::uint32_t>& before, int cx, int cy, int& reach) const {
    int n = 0;
    reach = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (img.data()[y * img.width() + x] != before[static_cast<std::size_t>(y * img.width() + x)]) {
          ++n;
          reach = std::max({reach, std::abs(x - cx), std::abs(y - cy)});
        }
    return n;
  }
  NImageDc img{400, 400};
};

TEST_F(SnapMarkerTest, CircleMarkerFollowsThePointAndComesOffCleanly) {
  const auto before = pixels();
  s.SetMode(NSnap::EndPoint);
  int reach = 0;
  EXPECT_TRUE(s.Snap(&img, at(2, 1)));
  EXPECT_TRUE(s.markerDrawn);
  EXPECT_GT(changed(before, g.worldToScreenX(0), g.worldToScreenY(0), reach), 20);
  EXPECT_EQ(reach, NSnap::MarkerRadius);
  // The same point again leaves the marker as it is.
  const auto once = pixels();
  EXPECT_TRUE(s.Snap(&img, at(-1, 2)));
  EXPECT_EQ(pixels(), once);
  // Another point: the old marker is gone, the new one stands alone.
  EXPECT_TRUE(s.Snap(&img, at(48, 39)));
  EXPECT_GT(changed(before, g.worldToScreenX(50), g.worldToScreenY(40), reach), 20);
  EXPECT_EQ(reach, NSnap::MarkerRadius);
  EXPECT_EQ(s.drawnX, 50.0f);
  EXPECT_EQ(s.drawnY, 40.0f);
  s.EraseMarker(&img, false);
  EXPECT_FALSE(s.markerDrawn);
  EXPECT_EQ(pixels(), before);
  // After the erase the marker comes back at the same point.
  EXPECT_TRUE(s.Snap(&img, at(48, 39)));
  EXPECT_NE(pixels(), before);
  s.EraseMarker(&img);
  EXPECT_EQ(pixels(), before);
}

TEST_F(SnapMarkerTest, ArrowMarkerIsErasedInTheShapeItWasDrawn) {
  const auto before = pixels();
  s.SetMode(NSnap::EndPoint);
  t.env.ini.ArrowSize = 6;
  NSnapInput in = at(51, 41);
  in.arrowMarker = true;
  EXPECT_TRUE(s.Snap(&img, in));
  int reach = 0;
  EXPECT_GT(changed(before, g.worldToScreenX(50), g.worldToScreenY(40), reach), 5);
  EXPECT_LE(reach, 6);
  s.EraseMarker(&img, false);  // the shape drawn is what is erased
  EXPECT_EQ(pixels(), before);
  // A circle, then an arrow on the same point, then a circle again.
  in.arrowMarker = false;
  s.Snap(&img, in);
  in.arrowMarker = true;
  s.Snap(&img, in);
  const auto arrow = pixels();
  s.EraseMarker(&img, true);
  s.Snap(&img, in);
  EXPECT_EQ(pixels(), arrow);
  in.arrowMarker = false;
  s.Snap(&img, in);
  s.EraseMarker(&img, true);
  EXPECT_EQ(pixels(), before);
}

TEST_F(SnapMarkerTest, WhenTheMarkerShows) {
  const auto before = pixels();
  struct Case {
    const char* name;
    bool empty;
    int mode;
    bool showMarker, shown;
  } cases[] = {
      {"element mode", false, NSnap::EndPoint, true, true},
      {"not asked for", false, NSnap::EndPoint, false, false},
      {"empty store, element mode", true, NSnap::EndPoint, true, false},
      {"empty store, free mode", true, NSnap::Free, true, true},
      {"empty store, grid mode, not asked for", true, NSnap::Grid, false, true},
      {"free mode, not asked for", false, NSnap::Free, false, false},
  };
  for (const Case& c : cases) {
    if (c.empty) {
      g.init();
      setZoom(1.0f);
    }
    s.SetMode(c.mode);
    NSnapInput in = at(2, 1);
    in.showMarker = c.showMarker;
    EXPECT_TRUE(s.Snap(&img, in)) << c.name;
    EXPECT_EQ(s.markerDrawn, c.shown) << c.name;
    EXPECT_EQ(pixels() != before, c.shown) << c.name;
    s.EraseMarker(&img);
    EXPECT_EQ(pixels(), before) << c.name;
  }
}

TEST_F(SnapMarkerTest, NoPointTakesTheMarkerOff) {
  const auto before = pixels();
  point(100, 100);
  s.SetMode(NSnap::AtDistance);
  EXPECT_TRUE(s.Snap(&img, at(25, 1)));
  EXPECT_TRUE(s.markerDrawn);
  EXPECT_FALSE(s.Snap(&img, at(101, 101)));  // a point has no distance along it
  EXPECT_FALSE(s.markerDrawn);
  EXPECT_EQ(pixels(), before);
  // Mode 1006 over its first element gives no point either.
  s.SetMode(NSnap::TwoElements);
  s.Snap(&img, at(-100, 100));  // beside every element: the free point with its marker
  EXPECT_TRUE(s.markerDrawn);
  EXPECT_FALSE(s.Snap(&img, at(25, 1)));
  EXPECT_FALSE(s.markerDrawn);
}

TEST_F(SnapMarkerTest, NothingIsDrawnWithoutAContext) {
  s.SetMode(NSnap::EndPoint);
  EXPECT_TRUE(s.Snap(nullptr, at(2, 1)));
  EXPECT_FALSE(s.markerDrawn);
  EXPECT_POINT(s, 0, 0);
  NNullDc gone;
  gone.setValid(false);
  EXPECT_TRUE(s.Snap(&gone, at(2, 1)));
  EXPECT_FALSE(s.markerDrawn);
}

TEST_F(SnapMarkerTest, ResetForgetsWithoutDrawing) {
  s.SetMode(NSnap::EndPoint);
  s.Snap(&img, at(2, 1));
  const auto withMarker = pixels();
  s.Reset();
  EXPECT_FALSE(s.markerDrawn);
  EXPECT_EQ(s.snapX, NSnap::Nothing);
  EXPECT_EQ(s.drawnX, NSnap::Nothing);
  s.EraseMarker(&img);
  EXPECT_EQ(pixels(), withMarker);
}

class SnapHighlightTest : public SnapTest {
 protected:
  SnapHighlightTest() {
    a = line(0, 0, 50, 0);
    b = line(50, 10, 50, 40);
    g.selectPen(&img, NColors::Black);
    for (int i = 0; i < g.elCount; ++i) g.paintElement(&img, g.el(i));
  }
  int pick(float x, float y) {
    NSnapInput in = at(x, y);
    s.PickElement(&img, in.px, in.py, true);
    return s.pickedIndex;
  }
  NColor colourOf(int index) const {
    const NElement& e = g.el(index);
    return img.pixel(g.worldToScreenX((e.x1 + e.x2) / 2), g.worldToScreenY((e.y1 + e.y2) / 2));
  }
  NImageDc img{400, 400};
  int a = 0, b = 0;
};

TEST_F(SnapHighlightTest, HighlightMovesAndComesOff) {
  const std::vector<std::uint32_t> before(img.data(), img.data() + 400 * 400);
  EXPECT_EQ(pick(25, 2), a);
  EXPECT_EQ(colourOf(a), NColors::LightGrey);
  EXPECT_EQ(colourOf(b), NColors::Black);
  EXPECT_EQ(pick(52, 25), b);
  EXPECT_EQ(colourOf(a), NColors::Black);
  EXPECT_EQ(colourOf(b), NColors::LightGrey);
  EXPECT_EQ(s.highlightIndex, b);
  EXPECT_EQ(pick(150, 150), -1);  // beside everything: nothing stays highlighted
  EXPECT_FALSE(s.highlightDrawn);
  EXPECT_EQ(colourOf(b), NColors::Black);
  pick(25, 2);
  s.EraseHighlight(&img);
  EXPECT_EQ(std::vector<std::uint32_t>(img.data(), img.data() + 400 * 400), before);
}

TEST_F(SnapHighlightTest, CancelTakesMarkerAndHighlightOff) {
  const std::vector<std::uint32_t> before(img.data(), img.data() + 400 * 400);
  s.SetMode(NSnap::EndPoint);
  s.constraint = 2;
  pick(25, 2);
  s.Snap(&img, at(1, 1));
  EXPECT_TRUE(s.markerDrawn && s.highlightDrawn);
  s.Cancel(&img);
  EXPECT_EQ(std::vector<std::uint32_t>(img.data(), img.data() + 400 * 400), before);
  EXPECT_FALSE(s.markerDrawn || s.highlightDrawn);
  EXPECT_EQ(s.snapX, NSnap::Nothing);
  EXPECT_EQ(s.constraint, 0);
}

TEST_F(SnapHighlightTest, ErasedHighlightShowsTheTagAndNeverADeletedElement) {
  g.el(a).tag();
  pick(25, 2);
  s.EraseHighlight(&img);
  EXPECT_EQ(colourOf(a), NColors::LightRed);
  pick(52, 25);
  g.el(b).flags &= ~VISIBLE;  // deleted meanwhile
  s.EraseHighlight(&img);
  EXPECT_EQ(colourOf(b), NColors::LightGrey);
  EXPECT_FALSE(s.highlightDrawn);
}

}  // namespace
