/*
 * Loads a stroke font from text into per-character lists of line and arc elements, and draws a
 * character by transforming copies of them. LoadBytes reads the font name, then, after each '[', a
 * character byte, a record count and that many keyword records. finishGlyph stores the records and
 * sets the character's width to the largest right edge among them. It also raises reach_ to the
 * distance from the origin to the farthest corner of any record's extent. DrawGlyph scales,
 * aligns, rotates and places each record, then either copies it into a caller's buffer or paints
 * it through the graphic handed to the loader.
 */
#include "fonts/nfont.h"

#include <algorithm>
#include <cmath>

#include "base/nfiles.h"
#include "base/nnumber.h"
#include "store/ngraphic.h"

namespace {

// Font coordinates beyond this are taken as damage: no drawing needs them, and they would turn
// into infinities once scaled.
constexpr double MaxCoordinate = 1.0e6;

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A read position in the file's bytes with the few scanf-like reads the format needs.
class Cursor {
 public:
  explicit Cursor(std::string_view s) : s_(s) {}

  // The next byte (0..255), or -1 at the end.
  int get() { return pos_ < s_.size() ? static_cast<unsigned char>(s_[pos_++]) : -1; }
  // Moves past the next occurrence of c; false (at the end) when there is none.
  bool skipPast(char c) {
    // With no match the position moves to the end, so all later reads find nothing.
    std::size_t p = s_.find(c, pos_);
    pos_ = p == std::string_view::npos ? s_.size() : p + 1;
    return p != std::string_view::npos;
  }
  // Up to max non-blank bytes after leading blanks; empty at the end.
  std::string_view word(std::size_t max) {
    skipBlanks();
    std::size_t start = pos_;
    while (pos_ < s_.size() && pos_ - start < max && !isBlank(s_[pos_])) ++pos_;
    return s_.substr(start, pos_ - start);
  }
  bool readInt(long long& v) {
    skipBlanks();
    // When no number is found, n is 0 and the position stays after the skipped blanks.
    std::size_t n = scanLeadingInt(s_.substr(pos_), v);
    pos_ += n;
    return n > 0;
  }
  bool readFloat(double& v) {
    skipBlanks();
    std::size_t n = scanLeadingFloat(s_.substr(pos_), v);
    pos_ += n;
    return n > 0;
  }

 private:
  void skipBlanks() {
    while (pos_ < s_.size() && isBlank(s_[pos_])) ++pos_;
  }
  std::string_view s_;
  std::size_t pos_ = 0;
};

// How many numbers follow each record keyword; any other keyword reads none.
int numbersOf(std::string_view keyword) {
  if (keyword == "L") return 4;
  if (keyword == "LT") return 2;
  if (keyword == "A" || keyword == "AR") return 5;
  return 0;
}

}  // namespace

NFont::NFont() { clearGlyphs(); }

void NFont::clearGlyphs() {
  for (auto& g : glyphs_) {
    g.clear();
    g.shrink_to_fit();
  }
  widths_.fill(0.0f);
  reach_ = 0.0f;
}

bool NFont::Load(const std::string& fileName, NGraphic* graphic) {
  clearGlyphs();
  name_.clear();
  graphic_ = graphic;
  scratch_ = NElement(graphic);
  std::string bytes;
  if (!readWholeFile(fileName, bytes)) return false;
  LoadBytes(bytes, graphic);
  return true;
}

void NFont::LoadBytes(std::string_view bytes, NGraphic* graphic) {
  clearGlyphs();
  graphic_ = graphic;
  scratch_ = NElement(graphic);
  Cursor in(bytes);
  // The font name is the first word, at most 30 bytes long.
  name_ = std::string(in.word(30));
  // lastX and lastY persist across characters too, so an LT continues from the previous L or LT
  // even if that was in an earlier character.
  float lastX = 0.0f, lastY = 0.0f;  // an LT before any L or LT starts from the origin
  bool damaged = false;
  // Reading stops at the end of the text or at the first damaged record.
  while (!damaged && in.skipPast('[')) {
    // code is the byte right after '['. The byte following it is consumed whatever its value.
    int code = in.get();
    if (code < 0 || in.get() < 0) break;
    long long n = 0;
    // A missing count gives no records, so the character is defined as empty.
    if (!in.readInt(n)) n = 0;
    std::vector<NElement> records;
    for (long long k = 0; k < n; ++k) {
      std::string_view keyword = in.word(2);
      if (keyword.empty()) {
        damaged = true;  // the end of the file
        break;
      }
      double v[5] = {};
      int count = numbersOf(keyword);
      for (int j = 0; j < count && !damaged; ++j) {
        // One byte is consumed before each number. The negated comparison also rejects NaN, since
        // any comparison with NaN is false.
        if (in.get() < 0 || !in.readFloat(v[j]) || !(std::fabs(v[j]) <= MaxCoordinate))
          damaged = true;
      }
      if (damaged) break;
      NElement r(graphic);
      auto f = [&](int j) { return static_cast<float>(v[j]); };
      if (keyword == "L") {
        r.setLine(f(0), f(1), f(2), f(3), 0);
        lastX = f(2), lastY = f(3);
      } else if (keyword == "LT") {
        r.setLine(lastX, lastY, f(0), f(1), 0);
        lastX = f(0), lastY = f(1);
      } else if (keyword == "A" || keyword == "AR") {
        r.setArc(f(0), f(1), f(2), f(3), f(4), keyword == "AR", 0);
      }
      records.push_back(std::move(r));
    }
    // This also runs after damage, so the character keeps the records read before the damage; the
    // while condition then ends the load.
    finishGlyph(code, records);
  }
}

void NFont::finishGlyph(int c, std::vector<NElement>& records) {
  float width = 0.0f;
  for (const NElement& r : records) {
    float xa, ya, xb, yb;
    r.extent(xa, ya, xb, yb);
    // For example, a line from (0,0) to (6,9) gives a width of 6 and a reach of hypot(6,9), about
    // 10.8.
    width = std::max(width, xb);
    float far = std::hypot(std::max(std::fabs(xa), std::fabs(xb)),
                           std::max(std::fabs(ya), std::fabs(yb)));
    reach_ = std::max(reach_, far);
  }
  auto i = static_cast<std::size_t>(c);
  if (records.empty()) {
    // A later definition replaces an earlier one, also by nothing.
    glyphs_[i].clear();
    widths_[i] = 0.0f;
    return;
  }
  widths_[i] = width;
  glyphs_[i] = std::move(records);
}

float NFont::GlyphWidth(int c) const {
  if (c < 0 || c >= Glyphs || glyphs_[static_cast<std::size_t>(c)].empty()) return 0.0f;
  return widths_[static_cast<std::size_t>(c)];
}

int NFont::GlyphCount(int c) const {
  // Also returns 0 when loaded() is false, which makes DrawGlyph and GlyphRecord do nothing.
  if (c < 0 || c >= Glyphs || !loaded()) return 0;
  return static_cast<int>(glyphs_[static_cast<std::size_t>(c)].size());
}

void NFont::GlyphRecord(int c, int i, NElement& out) const {
  // An index out of range leaves out untouched.
  if (i < 0 || i >= GlyphCount(c)) return;
  out.assign(glyphs_[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)]);
}

bool NFont::DrawGlyph(NDc* dc, int c, float height, float x, float y, float angle, char align,
                      bool toBuffer, NElement* buffer, int& counter, int capacity,
                      bool firstOnly) {
  if (GlyphCount(c) < 1) return false;
  float factor = height * (1.0f / UnitsPerHeight);
  float width = widths_[static_cast<std::size_t>(c)];
  // 'c' centres and 'r' right-aligns; any other value leaves the glyph starting at x. The shift is
  // scaled, then applied before the rotation, so the alignment turns with the glyph.
  float shift = align == 'c' ? -width / 2.0f : align == 'r' ? -width : 0.0f;
  shift *= factor;
  for (const NElement& r : glyphs_[static_cast<std::size_t>(c)]) {
    scratch_.assign(r);
    scratch_.scale(factor, 0.0f, 0.0f);
    scratch_.move(shift, 0.0f);
    // A turn by 0 would only add rounding noise.
    if (angle != 0.0f) scratch_.rotate(angle, 0.0f, 0.0f);
    scratch_.move(x, y);
    if (toBuffer) {
      // Once the buffer is full, further records are dropped and counter stops growing, yet true
      // is still returned.
      if (buffer && counter < capacity) buffer[counter++].assign(scratch_);
    } else if (graphic_) {
      graphic_->paintElement(dc, scratch_);
    }
    // With firstOnly set, only the first record is drawn or copied.
    if (firstOnly) break;
  }
  return true;
}
