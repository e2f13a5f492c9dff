// The small built-in bitmap font of NImageDc: 5x7 glyphs for the printable ASCII characters.
#pragma once
#include <cstdint>

namespace NBitmapFont {
constexpr int GlyphWidth = 5;
constexpr int GlyphHeight = 7;
constexpr int Advance = 6;     // pixels from one character to the next
constexpr int Ascent = 7;      // rows above the baseline
constexpr int CellHeight = 9;  // rows of a text line: ascent, one row below the baseline, a gap

// Five columns, left to right; bit r of a column is row r from the top. Characters outside
// 32..126 give the glyph of '?'.
const std::uint8_t* glyph(unsigned char c);
}  // namespace NBitmapFont
