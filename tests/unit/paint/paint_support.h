// Helpers of the painting tests: pixel sets, colour counts and small text pictures of images.
#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <utility>

#include "port/nimagedc.h"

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
