// A single-stroke font: per character code a short list of lines and arcs in font units
// (9 units = the text height, origin at the left end of the baseline).
#pragma once
#include <string>

class NGraphic;

class NFont {
 public:
  // Reads a font file; false when it cannot be opened (the font then has no glyphs).
  bool Load(const std::string& fileName, NGraphic* graphic);
  bool loaded() const { return graphic_ != nullptr; }
  float GlyphWidth(int c) const;
  int GlyphCount(int c) const;

 private:
  NGraphic* graphic_ = nullptr;
};
