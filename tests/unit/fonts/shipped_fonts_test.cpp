// The two fonts of the program folder (data/fonts).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "fonts/latin1.h"
#include "fonts/nfont.h"
#include "fonts/ntext.h"
#include "store/ngraphic.h"
#include "testhome.h"

namespace {

struct Box {
  float xmin = 32000, ymin = 32000, xmax = -32000, ymax = -32000;
  void grow(const NElement& e) {
    float xa, ya, xb, yb;
    e.extent(xa, ya, xb, yb);
    xmin = std::min(xmin, xa), ymin = std::min(ymin, ya);
    xmax = std::max(xmax, xb), ymax = std::max(ymax, yb);
  }
};

class ShippedFonts : public ::testing::Test {
 protected:
  TestEnv t{true};
  NGraphic g{t.env, NGraphic::RoleCad};

  // The box of glyph c's records; false when a record has no kind.
  bool glyphBox(const NFont& f, int c, Box& box) {
    bool kinds = true;
    for (int i = 0; i < f.GlyphCount(c); ++i) {
      NElement r;
      f.GlyphRecord(c, i, r);
      int k = r.typeCode();
      kinds = kinds && (k == static_cast<int>(LINE) || k == static_cast<int>(ARC) ||
                        k == static_cast<int>(CIRCLE));
      box.grow(r);
    }
    return kinds;
  }
};

TEST_F(ShippedFonts, NamesAndPrintableAscii) {
  EXPECT_EQ(g.fonts[0].name(), "normal");
  EXPECT_EQ(g.fonts[1].name(), "cursive");
  for (int f = 0; f < 2; ++f) {
    SCOPED_TRACE(f);
    const NFont& font = g.fonts[static_cast<std::size_t>(f)];
    // The blank has no strokes: texts advance it by their blank width.
    EXPECT_EQ(font.GlyphCount(' '), 0);
    for (int c = 33; c <= 126; ++c) EXPECT_GT(font.GlyphCount(c), 0) << static_cast<char>(c);
    for (const char* set : {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz",
                            "0123456789"})
      for (const char* p = set; *p; ++p) {
        Box b;
        EXPECT_TRUE(glyphBox(font, *p, b)) << *p;
        EXPECT_GT(b.ymax - b.ymin, 2.0f) << *p;
      }
  }
}

TEST_F(ShippedFonts, CapitalHeightIsNineUnits) {
  for (int f = 0; f < 2; ++f) {
    SCOPED_TRACE(f);
    for (int c = 'A'; c <= 'Z'; ++c) {
      Box b;
      glyphBox(g.fonts[static_cast<std::size_t>(f)], c, b);
      EXPECT_NEAR(b.ymax, 9.0f, 1e-3) << static_cast<char>(c);
    }
    for (int c : {'E', 'H', 'I', 'O', 'T'}) {
      Box b;
      glyphBox(g.fonts[static_cast<std::size_t>(f)], c, b);
      EXPECT_NEAR(b.ymin, 0.0f, 1e-3) << static_cast<char>(c);
    }
  }
}

TEST_F(ShippedFonts, NoGlyphIsEmptyAndInkStartsAtZero) {
  for (int f = 0; f < 2; ++f) {
    SCOPED_TRACE(f);
    const NFont& font = g.fonts[static_cast<std::size_t>(f)];
    int defined = 0;
    for (int c = 0; c < 256; ++c) {
      if (font.GlyphCount(c) == 0) continue;
      ++defined;
      Box b;
      EXPECT_TRUE(glyphBox(font, c, b)) << c;
      EXPECT_NEAR(b.xmin, 0.0f, 1e-3) << c;
      EXPECT_NEAR(font.GlyphWidth(c), b.xmax, 1e-4) << c;
      EXPECT_GT(std::max(b.xmax - b.xmin, b.ymax - b.ymin), 0.5f) << c;
    }
    EXPECT_GE(defined, 94 + 15);
  }
}

TEST_F(ShippedFonts, ComposedLatin1Characters) {
  const std::string wanted = utf8ToLatin1("äöüÄÖÜßéèêàç°±Øø×µ");
  for (int f = 0; f < 2; ++f) {
    SCOPED_TRACE(f);
    const NFont& font = g.fonts[static_cast<std::size_t>(f)];
    for (char ch : wanted) {
      int c = static_cast<unsigned char>(ch);
      EXPECT_GT(font.GlyphCount(c), 0) << c;
    }
    // A letter with an accent is the letter and more, and the accent sits above the letter.
    for (auto [accented, base] : {std::pair{0xC4, 'A'}, {0xE9, 'e'}, {0xFC, 'u'}, {0xE7, 'c'}}) {
      SCOPED_TRACE(accented);
      EXPECT_GT(font.GlyphCount(accented), font.GlyphCount(base));
      Box a, b;
      glyphBox(font, accented, a);
      glyphBox(font, base, b);
      if (accented == 0xE7)
        EXPECT_LT(a.ymin, b.ymin - 0.5f);  // the cedilla hangs below
      else
        EXPECT_GT(a.ymax, b.ymax + 0.5f);
    }
  }
}

TEST_F(ShippedFonts, ReadTheSameUnderACommaLocale) {
  GermanLocale de;
  REQUIRE_GERMAN_LOCALE(de);
  NFont again;
  ASSERT_TRUE(again.Load(t.home.file("fonts/oFONT0.DAT"), &g));
  for (int c = 0; c < 256; ++c) {
    ASSERT_EQ(again.GlyphCount(c), g.fonts[0].GlyphCount(c)) << c;
    ASSERT_EQ(again.GlyphWidth(c), g.fonts[0].GlyphWidth(c)) << c;
  }
}

// The sample text converts into strokes that lie where its extent says.
TEST_F(ShippedFonts, SampleTextConvertsWithinItsExtent) {
  const std::string sample = utf8ToLatin1("Millvane 2026 ÄÖÜ ß Ø25");
  const float h = 10;
  for (int f = 0; f < 2; ++f) {
    for (std::uint32_t style : {0u, std::uint32_t{ROUNDIN | CENTER}, std::uint32_t{ROUNDOUT}}) {
      SCOPED_TRACE(testing::Message() << "font " << f << " style " << style);
      NElement text(&g);
      text.setText(5, 7, f, sample.c_str(), static_cast<int>(sample.size()) + 1, style, h, 90,
                   60, 0.2f * h, 0.6f * h, 1.4f * h, 0);
      std::vector<NElement> strokes = TextStrokes(text);
      int expected = 0;
      for (char ch : sample)
        if (ch != ' ') expected += g.fonts[static_cast<std::size_t>(f)].GlyphCount(
                           static_cast<unsigned char>(ch));
      EXPECT_EQ(static_cast<int>(strokes.size()), expected);
      Box s;
      for (const NElement& e : strokes) s.grow(e);
      float xa, ya, xb, yb;
      TextExtent(text, xa, ya, xb, yb);
      // The extent takes a square of the height around each glyph: accents above the
      // capitals, descenders and glyphs wider or narrower than the height differ by less
      // than a third of the height.
      const float tol = h / 3;
      EXPECT_NEAR(s.xmin, xa, tol);
      EXPECT_NEAR(s.ymin, ya, tol);
      EXPECT_NEAR(s.xmax, xb, tol);
      EXPECT_NEAR(s.ymax, yb, tol);
    }
  }
}

}  // namespace
