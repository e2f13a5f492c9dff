// A single-stroke font: per character code a short list of lines and arcs in font units
// (9 units = the text height, origin at the left end of the baseline).
//
// The font file is plain text: the font name as its first word, then glyph definitions. Before
// each definition everything up to and including the next '[' is skipped; then come the
// character (any byte), one skipped byte (normally ']'), the item count and the items:
// "L x1,y1,x2,y2", "LT x,y" (a line from the last point), "A cx,cy,r,a1,a2" (counter-clockwise,
// degrees) and "AR ..." (clockwise). Before each number exactly one separator byte is skipped.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "store/nelement.h"

class NDc;
class NGraphic;

class NFont {
 public:
  static constexpr int Glyphs = 256;
  static constexpr float UnitsPerHeight = 9.0f;

  NFont();
  NFont(const NFont&) = delete;
  NFont& operator=(const NFont&) = delete;

  // Frees every glyph, remembers the owning store and reads the file. False when the file cannot
  // be opened (the font then has no glyphs); a damaged file keeps the glyphs read before the
  // damage.
  bool Load(const std::string& fileName, NGraphic* graphic);
  // The same reading from bytes in memory (the file's whole content).
  void LoadBytes(std::string_view bytes, NGraphic* graphic);

  bool loaded() const { return graphic_ != nullptr; }
  const std::string& name() const { return name_; }
  // Width of glyph c in font units (the largest right edge of its records, at least 0); 0 when
  // c is outside 0..255 or the glyph is not defined.
  float GlyphWidth(int c) const;
  // Number of records of glyph c; 0 when there are none or the font was never loaded.
  int GlyphCount(int c) const;
  // Copies record i of glyph c into out (assign); nothing when there is no such record.
  void GlyphRecord(int c, int i, NElement& out) const;
  // The largest distance of any stroke from the glyph origin, over all glyphs, in font units
  // (how far a placed glyph can reach from its placing point, for culling).
  float reach() const { return reach_; }

  // Places glyph c: scaled to height (world units for 9 font units), shifted by its alignment
  // ('l' none, 'c' half its width to the left, 'r' its whole width), rotated by angle degrees
  // about its origin and moved to (x, y). Each placed record is painted on dc with the current
  // pen or, with toBuffer set, copied into buffer[counter] (counter grows; records beyond
  // capacity are dropped). firstOnly: only the first record. False when the glyph is not
  // defined or the font was never loaded.
  bool DrawGlyph(NDc* dc, int c, float height, float x, float y, float angle, char align,
                 bool toBuffer, NElement* buffer, int& counter, int capacity, bool firstOnly);

 private:
  void clearGlyphs();
  void finishGlyph(int c, std::vector<NElement>& records);

  std::array<std::vector<NElement>, Glyphs> glyphs_;  // empty: the glyph is not defined
  std::array<float, Glyphs> widths_;
  std::string name_;
  float reach_ = 0.0f;
  NGraphic* graphic_ = nullptr;
  NElement scratch_;
};
