#include "port/nimagedc.h"

#include <algorithm>
#include <cmath>

#include "port/nbitmapfont.h"

namespace {

using i128 = __int128;

// Division rounding toward minus infinity (b > 0).
i128 floorDiv(i128 a, i128 b) {
  i128 q = a / b;
  if ((a % b != 0) && (a < 0)) --q;
  return q;
}

i128 ceilDiv(i128 a, i128 b) { return -floorDiv(-a, b); }

// Largest k >= 0 with k * k * den <= num (num >= 0, den > 0).
long long isqrtRatio(i128 num, i128 den) {
  long double guess = std::sqrt(static_cast<long double>(num) / static_cast<long double>(den));
  long long k = static_cast<long long>(guess);
  while (k > 0 && static_cast<i128>(k) * k * den > num) --k;
  while (static_cast<i128>(k + 1) * (k + 1) * den <= num) ++k;
  return k;
}

}  // namespace

NImageDc::NImageDc(int width, int height, NColor background) { resize(width, height, background); }

void NImageDc::resize(int width, int height, NColor background) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_),
                 0xFF000000u | (background & 0xFFFFFF));
}

void NImageDc::fill(NColor color) {
  std::fill(pixels_.begin(), pixels_.end(), 0xFF000000u | (color & 0xFFFFFF));
}

NColor NImageDc::pixel(int x, int y) const {
  if (!contains(x, y)) return NColors::White;
  return pixels_[static_cast<std::size_t>(y) * width_ + x] & 0xFFFFFF;
}

void NImageDc::selectBrush(NColor color, bool hollow) {
  brush_ = color & 0xFFFFFF;
  hollow_ = hollow;
}

void NImageDc::moveTo(int x, int y) {
  curX_ = x;
  curY_ = y;
}

void NImageDc::lineTo(int x, int y) {
  line(curX_, curY_, x, y, pen_);
  curX_ = x;
  curY_ = y;
}

void NImageDc::setPixel(int x, int y, NColor color) { plot(x, y, color & 0xFFFFFF); }

// Step i (0 <= i < n, n = the larger of |dx| and |dy|) lies at major = start + i and
// minor = start + floor((2 i dMinor + dMajor) / (2 dMajor)) in the directions of travel. Only
// the steps inside the buffer are walked, so a line of a billion pixels costs no more than its
// visible part, and the visible pixels are the same as without clipping.
void NImageDc::line(long long xa, long long ya, long long xb, long long yb, NColor color) {
  long long adx = std::llabs(xb - xa), ady = std::llabs(yb - ya);
  long long n = std::max(adx, ady);
  if (n == 0 || width_ == 0 || height_ == 0) return;
  bool xMajor = adx >= ady;
  long long sx = xb >= xa ? 1 : -1, sy = yb >= ya ? 1 : -1;
  long long dMaj = xMajor ? adx : ady, dMin = xMajor ? ady : adx;
  long long maj0 = xMajor ? xa : ya, min0 = xMajor ? ya : xa;
  long long sMaj = xMajor ? sx : sy, sMin = xMajor ? sy : sx;
  long long majLimit = (xMajor ? width_ : height_) - 1, minLimit = (xMajor ? height_ : width_) - 1;

  // Steps whose major coordinate lies in [0, majLimit].
  i128 lo = 0, hi = n - 1;
  auto clampSteps = [&](i128 a, i128 b) {
    lo = std::max(lo, a);
    hi = std::min(hi, b);
  };
  if (sMaj > 0)
    clampSteps(-static_cast<i128>(maj0), static_cast<i128>(majLimit) - maj0);
  else
    clampSteps(static_cast<i128>(maj0) - majLimit, static_cast<i128>(maj0));
  // Offsets m of the minor coordinate that stay in [0, minLimit].
  i128 mLo = sMin > 0 ? -static_cast<i128>(min0) : static_cast<i128>(min0) - minLimit;
  i128 mHi = sMin > 0 ? static_cast<i128>(minLimit) - min0 : static_cast<i128>(min0);
  const i128 twoMaj = 2 * static_cast<i128>(dMaj), twoMin = 2 * static_cast<i128>(dMin);
  if (dMin == 0) {
    if (mLo > 0 || mHi < 0) return;
  } else {
    // m(i) >= mLo  <=>  2 i dMin + dMaj >= 2 dMaj mLo
    clampSteps(ceilDiv(twoMaj * mLo - dMaj, twoMin), hi);
    // m(i) <= mHi  <=>  2 i dMin + dMaj < 2 dMaj (mHi + 1)
    clampSteps(lo, floorDiv(twoMaj * (mHi + 1) - dMaj - 1, twoMin));
  }
  if (lo > hi) return;

  i128 num = twoMin * lo + dMaj;
  long long m = static_cast<long long>(floorDiv(num, twoMaj));
  long long r = static_cast<long long>(num - static_cast<i128>(m) * twoMaj);
  const long long stepR = 2 * dMin, wrapR = 2 * dMaj;
  for (long long i = static_cast<long long>(lo); i <= static_cast<long long>(hi); ++i) {
    long long maj = maj0 + sMaj * i, mn = min0 + sMin * m;
    if (xMajor)
      plot(static_cast<int>(maj), static_cast<int>(mn), color);
    else
      plot(static_cast<int>(mn), static_cast<int>(maj), color);
    r += stepR;
    if (r >= wrapR) {
      r -= wrapR;
      ++m;
    }
  }
}

// Pixels xa..xb (inclusive) of row y.
void NImageDc::span(int y, long long xa, long long xb, NColor color) {
  if (y < 0 || y >= height_) return;
  xa = std::max(xa, 0LL);
  xb = std::min(xb, static_cast<long long>(width_) - 1);
  std::uint32_t* row = pixels_.data() + static_cast<std::size_t>(y) * width_;
  for (long long x = xa; x <= xb; ++x) apply(row[x], color);
}

void NImageDc::rectangle(int left, int top, int right, int bottom) {
  long long l = std::min(left, right), r = std::max(left, right) - 1LL;
  long long t = std::min(top, bottom), b = std::max(top, bottom) - 1LL;
  if (r < l || b < t) return;
  long long y0 = std::max(t, 0LL), y1 = std::min(b, static_cast<long long>(height_) - 1);
  for (long long y = y0; y <= y1; ++y) {
    int row = static_cast<int>(y);
    if (y == t || y == b) {
      span(row, l, r, pen_);
      continue;
    }
    span(row, l, l, pen_);
    if (r > l) span(row, r, r, pen_);
    if (!hollow_) span(row, l + 1, r - 1, brush_);
  }
}

// A pixel (x, y) of the box [l, r) x [t, b) lies in the ellipse when, with X = 2x - (2l + w - 1)
// and Y = 2y - (2t + h - 1) (twice the offsets from the centre), X^2 h^2 + Y^2 w^2 <= w^2 h^2:
// exact integer arithmetic, so the figure is symmetric and the same on every machine.
void NImageDc::ellipse(int left, int top, int right, int bottom) {
  long long l = std::min(left, right), t = std::min(top, bottom);
  long long w = std::max(left, right) - l, h = std::max(top, bottom) - t;
  if (w <= 0 || h <= 0) return;
  const long long b = t + h - 1;
  // Row span [first, last] of the ellipse, or first > last when the row lies outside.
  auto rowSpan = [&](long long y, long long& first, long long& last) {
    if (y < t || y > b) {
      first = 1;
      last = 0;
      return;
    }
    i128 yy = 2 * y - (2 * t + h - 1);
    long long k = isqrtRatio(static_cast<i128>(w) * w * (static_cast<i128>(h) * h - yy * yy),
                             static_cast<i128>(h) * h);
    if ((k & 1) != ((w - 1) & 1)) --k;
    if (k < 0) {
      first = 1;
      last = 0;
      return;
    }
    first = (2 * l + w - 1 - k) / 2;
    last = (2 * l + w - 1 + k) / 2;
  };
  long long y0 = std::max(t, 0LL), y1 = std::min(b, static_cast<long long>(height_) - 1);
  for (long long y = y0; y <= y1; ++y) {
    long long f, e, fu, eu, fd, ed;
    rowSpan(y, f, e);
    if (f > e) continue;
    rowSpan(y - 1, fu, eu);
    rowSpan(y + 1, fd, ed);
    // Interior: inside the row and covered by both neighbouring rows, ends excluded.
    long long inF = std::max({f + 1, fu, fd}), inE = std::min({e - 1, eu, ed});
    if (fu > eu || fd > ed) inF = 1, inE = 0;
    int row = static_cast<int>(y);
    if (inF > inE) {
      span(row, f, e, pen_);
      continue;
    }
    span(row, f, inF - 1, pen_);
    if (!hollow_) span(row, inF, inE, brush_);
    span(row, inE + 1, e, pen_);
  }
}

namespace {
int fontScale(int height) { return std::max(1, height / NBitmapFont::CellHeight); }
}  // namespace

int NImageDc::textWidth(std::string_view latin1, int height) {
  return static_cast<int>(latin1.size()) * NBitmapFont::Advance * fontScale(height);
}

int NImageDc::textHeight(int height) { return NBitmapFont::CellHeight * fontScale(height); }

void NImageDc::text(int x, int y, std::string_view latin1, int align, int height, NColor color) {
  const int s = fontScale(height);
  const int w = textWidth(latin1, height);
  int left = x;
  if ((align & AlignCenter) == AlignCenter)
    left = x - w / 2;
  else if (align & AlignRight)
    left = x - w;
  int top = y;
  if ((align & AlignBaseline) == AlignBaseline)
    top = y - NBitmapFont::Ascent * s;
  else if (align & AlignBottom)
    top = y - NBitmapFont::CellHeight * s;
  color &= 0xFFFFFF;
  for (std::size_t i = 0; i < latin1.size(); ++i) {
    const std::uint8_t* columns = NBitmapFont::glyph(static_cast<unsigned char>(latin1[i]));
    int gx = left + static_cast<int>(i) * NBitmapFont::Advance * s;
    for (int c = 0; c < NBitmapFont::GlyphWidth; ++c)
      for (int r = 0; r < NBitmapFont::GlyphHeight; ++r)
        if (columns[c] & (1u << r))
          for (int dy = 0; dy < s; ++dy)
            for (int dx = 0; dx < s; ++dx) plot(gx + c * s + dx, top + r * s + dy, color);
  }
}
