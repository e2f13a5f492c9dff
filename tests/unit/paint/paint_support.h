// Helpers of the painting tests: pixel sets, colour counts and small text pictures of images.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "port/nimagedc.h"
#include "store/ngraphic.h"
#include "testhome.h"

// Coordinates of the pixels of one colour.
inline std::set<std::pair<int, int>> pixelsOf(const NImageDc& dc, NColor color) {
  std::set<std::pair<int, int>> out;
  for (int y = 0; y < dc.height(); ++y)
    for (int x = 0; x < dc.width(); ++x)
      if (dc.pixel(x, y) == color) out.insert({x, y});
  return out;
}

inline int countColor(const NImageDc& dc, NColor color) {
  int n = 0;
  for (int y = 0; y < dc.height(); ++y)
    for (int x = 0; x < dc.width(); ++x) n += dc.pixel(x, y) == color;
  return n;
}

// Pixels of one colour inside the box [x0, x1) x [y0, y1).
inline int countColorIn(const NImageDc& dc, NColor color, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += dc.pixel(x, y) == color;
  return n;
}

// One character per pixel of the box [x0, x1) x [y0, y1): '.' white, 'K' black, 'R' light red,
// 'G' light green, 'B' light blue, 'M' light magenta, 'C' light cyan, 'g' light grey, '?' other.
inline std::string picture(const NImageDc& dc, int x0, int y0, int x1, int y1) {
  std::string s;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      switch (dc.pixel(x, y)) {
        case NColors::White: s += '.'; break;
        case NColors::Black: s += 'K'; break;
        case NColors::LightRed: s += 'R'; break;
        case NColors::LightGreen: s += 'G'; break;
        case NColors::LightBlue: s += 'B'; break;
        case NColors::LightMagenta: s += 'M'; break;
        case NColors::LightCyan: s += 'C'; break;
        case NColors::LightGrey: s += 'g'; break;
        default: s += '?'; break;
      }
    }
    s += '\n';
  }
  return s;
}

// A deterministic pattern of many colours, so that a changed pixel cannot hide.
inline void paintNoise(NImageDc& dc) {
  std::uint32_t v = 12345;
  for (int y = 0; y < dc.height(); ++y)
    for (int x = 0; x < dc.width(); ++x) {
      v = v * 1103515245u + 12345u;
      dc.setPixel(x, y, (v >> 8) & 0xFFFFFF);
    }
}

// A CAD store painting at zoom 1 into a white 200 x 120 image whose origin pixel is (20, 100);
// world y grows upward.
class PainterTest : public ::testing::Test {
 public:
  explicit PainterTest(bool withData = false) : t(withData) { setView(); }
  void setView() {
    g.zoom = 1.0f;
    g.offsetX = 20;
    g.offsetY = 100;
    g.winWidth = img.width();
    g.winHeight = img.height();
  }
  // An empty store with the test's view.
  void reset() {
    g.init();
    setView();
  }
  int line(float xa, float ya, float xb, float yb) {
    g.newElement();
    g.addLine(xa, ya, xb, yb);
    return g.elLast;
  }
  int circle(float cx, float cy, float r) {
    g.newElement();
    g.addCircle(cx, cy, r, 0.0f, 0.0f, false);
    return g.elLast;
  }
  int arc(float cx, float cy, float r, float a1, float a2, bool reversed = false) {
    g.newElement();
    NElement e(&g);
    e.setArc(cx, cy, r, a1, a2, reversed, 0);
    g.addElement(e, true);
    return g.elLast;
  }
  int point(float x, float y) {
    g.newElement();
    g.addPoint(x, y);
    return g.elLast;
  }
  int rapid(float x, float y) {
    g.newElement();
    NElement e(&g);
    e.setRapid(x, y);
    g.addElement(e, true);
    return g.elLast;
  }
  // Pixel of a world point.
  int px(float x) const { return g.worldToScreenX(x); }
  int py(float y) const { return g.worldToScreenY(y); }
  std::vector<std::uint32_t> snapshot() const {
    return std::vector<std::uint32_t>(img.data(), img.data() + img.width() * img.height());
  }

  TestEnv t;
  NGraphic g{t.env, NGraphic::RoleCad};
  NImageDc img{200, 120};
};
