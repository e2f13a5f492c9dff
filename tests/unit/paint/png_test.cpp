/*
 * Checks the PNG writer against an independent reader. Inflater decodes the stored and
 * fixed-Huffman deflate blocks, unzlib adds the zlib header and Adler-32 checks, and decodePng
 * walks the chunks, verifies CRCs and header fields and unpacks the rows into colours. The tests
 * then cover checksums, zlib round trips in both modes, strides, repeatable output, rejected input
 * and replacing a file in one step.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "paint_support.h"
#include "port/nimagedc.h"
#include "port/npng.h"
#include "testhome.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads four bytes most significant first, the order of PNG chunk lengths, CRCs and the zlib
// Adler-32 trailer.
std::uint32_t be32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         p[3];
}

// A small inflater for what the writer produces: stored blocks and fixed Huffman blocks.
class Inflater {
 public:
  Inflater(const std::uint8_t* data, std::size_t size) : p_(data), n_(size) {}

  // Blocks are decoded in order until one with the final bit; any other block type fails, and so
  // does any read past the end, through bad_.
  bool run(Bytes& out) {
    for (;;) {
      int final = bit();
      int type = static_cast<int>(bits(2));
      // bit() returns 0 past the end instead of failing, so bad_ must be checked after each
      // header.
      if (bad_) return false;
      if (type == 0) {
        if (!stored(out)) return false;
      } else if (type == 1) {
        if (!fixed(out)) return false;
      } else {
        return false;
      }
      if (final) return !bad_;
    }
  }
  // Bytes consumed, the partly used last byte included.
  std::size_t bytePos() const { return pos_ + (used_ ? 1 : 0); }

 private:
  // Bits are taken least significant first within each byte; used_ counts the bits already
  // consumed from p_[pos_].
  int bit() {
    if (pos_ >= n_) {
      bad_ = true;
      return 0;
    }
    int b = (p_[pos_] >> used_) & 1;
    if (++used_ == 8) used_ = 0, ++pos_;
    return b;
  }
  // Multi-bit fields are assembled least significant bit first; for example, header bits 1 then 0
  // give type 1.
  std::uint32_t bits(int k) {
    std::uint32_t v = 0;
    for (int i = 0; i < k; ++i) v |= static_cast<std::uint32_t>(bit()) << i;
    return v;
  }
  // Huffman codes arrive from their most significant bit on.
  std::uint32_t code(int k) {
    std::uint32_t v = 0;
    for (int i = 0; i < k; ++i) v = (v << 1) | static_cast<std::uint32_t>(bit());
    return v;
  }
  // A stored block starts on a byte boundary with LEN and NLEN, little-endian; NLEN must equal LEN
  // with every bit flipped, e.g. 5 and 0xFFFA, and LEN must fit in the input.
  bool stored(Bytes& out) {
    if (used_) used_ = 0, ++pos_;
    if (pos_ + 4 > n_) return false;
    unsigned len = p_[pos_] | (p_[pos_ + 1] << 8), nlen = p_[pos_ + 2] | (p_[pos_ + 3] << 8);
    pos_ += 4;
    if ((len ^ 0xFFFF) != nlen || pos_ + len > n_) return false;
    out.insert(out.end(), p_ + pos_, p_ + pos_ + len);
    pos_ += len;
    return true;
  }
  // Fixed-code decoding by code length: 7-bit codes 0–23 give symbols 256–279, 8-bit codes
  // 0x30–0xBF give literals 0–143 and 0xC0–0xC7 give 280–287. For example, literal 65 has code
  // 0x71; its first seven bits give 0x38, too large, and the eighth bit completes 0x71.
  int literal() {
    std::uint32_t c = code(7);
    if (c <= 23) return static_cast<int>(256 + c);
    c = (c << 1) | static_cast<std::uint32_t>(bit());
    if (c >= 0x30 && c <= 0xBF) return static_cast<int>(c - 0x30);
    if (c >= 0xC0 && c <= 0xC7) return static_cast<int>(280 + c - 0xC0);
    c = (c << 1) | static_cast<std::uint32_t>(bit());
    // The remaining 9-bit codes, from 0x190 upward, give literals 144 to 255.
    return static_cast<int>(144 + c - 0x190);
  }
  bool fixed(Bytes& out) {
    static const int lbase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static const int lext[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                               2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    static const int dbase[] = {1,    2,    3,    4,    5,    7,     9,     13,    17,   25,
                                33,   49,   65,   97,   129,  193,   257,   385,   513,  769,
                                1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    static const int dext[] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                               6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
    for (;;) {
      int sym = literal();
      // Symbols 286 and 287 can be decoded but are invalid.
      if (bad_ || sym > 285) return false;
      if (sym < 256) {
        out.push_back(static_cast<std::uint8_t>(sym));
        continue;
      }
      if (sym == 256) return true;
      int li = sym - 257;
      int len = lbase[li] + static_cast<int>(bits(lext[li]));
      int di = static_cast<int>(code(5));
      if (di > 29) return false;
      std::size_t dist = static_cast<std::size_t>(dbase[di]) + bits(dext[di]);
      if (bad_ || dist > out.size()) return false;
      // The copy goes byte by byte so that overlapping matches repeat: distance 1 with length 5
      // copies the last byte five times, which is how long runs shrink.
      for (int k = 0; k < len; ++k) out.push_back(out[out.size() - dist]);
    }
  }

  const std::uint8_t* p_;
  std::size_t n_, pos_ = 0;
  int used_ = 0;
  bool bad_ = false;
};

// Two header bytes and four trailer bytes make 6 the minimum size; the header must be a multiple
// of 31 as a 16-bit value and name method 8.
Bytes unzlib(const Bytes& z) {
  EXPECT_GE(z.size(), 6u);
  if (z.size() < 6) return {};
  EXPECT_EQ(((z[0] << 8) | z[1]) % 31, 0);
  EXPECT_EQ(z[0] & 0x0F, 8);
  Bytes out;
  Inflater inf(z.data() + 2, z.size() - 2);
  EXPECT_TRUE(inf.run(out));
  // Exactly the four Adler-32 bytes must follow the deflate data, with nothing after them.
  EXPECT_EQ(inf.bytePos() + 2 + 4, z.size());
  EXPECT_EQ(be32(z.data() + z.size() - 4), NPng::adler32(out.data(), out.size()));
  return out;
}

struct Decoded {
  std::uint32_t width = 0, height = 0;
  std::vector<std::string> chunkTypes;
  std::vector<NColor> pixels;
};

// Checks signature, chunk lengths and CRCs, the header, and unpacks the pixels.
Decoded decodePng(const Bytes& png) {
  Decoded d;
  static const std::uint8_t sig[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_GE(png.size(), 8u);
  if (png.size() < 8 || std::memcmp(png.data(), sig, 8) != 0) {
    ADD_FAILURE() << "no PNG signature";
    return d;
  }
  Bytes idat;
  std::size_t pos = 8;
  // Each chunk takes 12 bytes besides its body: length, type and CRC; the CRC covers the type and
  // the body.
  while (pos + 12 <= png.size()) {
    std::uint32_t len = be32(&png[pos]);
    EXPECT_LE(pos + 12 + len, png.size());
    if (pos + 12 + len > png.size()) return d;
    std::string type(reinterpret_cast<const char*>(&png[pos + 4]), 4);
    d.chunkTypes.push_back(type);
    EXPECT_EQ(be32(&png[pos + 8 + len]), NPng::crc32(&png[pos + 4], len + 4)) << type;
    const std::uint8_t* body = &png[pos + 8];
    if (type == "IHDR") {
      EXPECT_EQ(len, 13u);
      d.width = be32(body);
      d.height = be32(body + 4);
      EXPECT_EQ(body[8], 8);   // bit depth
      EXPECT_EQ(body[9], 2);   // RGB
      EXPECT_EQ(body[10], 0);  // deflate
      EXPECT_EQ(body[11], 0);
      EXPECT_EQ(body[12], 0);  // not interlaced
    } else if (type == "IDAT") {
      // IDAT bodies are joined before inflating because one zlib stream may span several chunks.
      idat.insert(idat.end(), body, body + len);
    }
    pos += 12 + len;
  }
  EXPECT_EQ(pos, png.size());
  Bytes raw = unzlib(idat);
  // Each row holds one filter byte plus three bytes per pixel, e.g. 211 bytes for width 70.
  const std::size_t row = d.width * 3 + 1;
  EXPECT_EQ(raw.size(), row * d.height);
  if (raw.size() != row * d.height) return d;
  for (std::uint32_t y = 0; y < d.height; ++y) {
    EXPECT_EQ(raw[y * row], 0) << "filter of row " << y;
    for (std::uint32_t x = 0; x < d.width; ++x) {
      const std::uint8_t* p = &raw[y * row + 1 + x * 3];
      // Packs red, green and blue as 0xRRGGBB, which the tests compare with dc.pixel directly.
      d.pixels.push_back((NColor{p[0]} << 16) | (NColor{p[1]} << 8) | p[2]);
    }
  }
  return d;
}

NImageDc sampleImage() {
  NImageDc dc(70, 45);
  paintNoise(dc);
  dc.selectPen(NColors::LightRed);
  dc.rectangle(5, 5, 60, 40);
  dc.text(8, 8, "PNG 0.25", AlignLeft, 10, NColors::Black);
  return dc;
}

TEST(Png, KnownChecksums) {
  const char* digits = "123456789";
  auto p = reinterpret_cast<const std::uint8_t*>(digits);
  EXPECT_EQ(NPng::crc32(p, 9), 0xCBF43926u);
  // Passing an earlier CRC continues it: 4 bytes and then 5 bytes give the value of all 9 at once.
  EXPECT_EQ(NPng::crc32(p + 4, 5, NPng::crc32(p, 4)), 0xCBF43926u);
  const char* wiki = "Wikipedia";
  EXPECT_EQ(NPng::adler32(reinterpret_cast<const std::uint8_t*>(wiki), 9), 0x11E60398u);
  // With no input the sums stay at their start values, a = 1 and b = 0.
  EXPECT_EQ(NPng::adler32(nullptr, 0), 1u);
  // Long input crosses the blocks in which the sums are reduced.
  Bytes ones(100000, 0xFF);
  std::uint32_t a = 1, b = 0;
  // The reference reduces modulo 65521 after every byte.
  for (std::uint8_t v : ones) a = (a + v) % 65521, b = (b + a) % 65521;
  EXPECT_EQ(NPng::adler32(ones.data(), ones.size()), (b << 16) | a);
}

TEST(Png, ZlibRoundTripBothModes) {
  struct Case {
    const char* name;
    Bytes data;
  };
  Bytes mixed;
  for (unsigned i = 0; i < 200000; ++i)
    mixed.push_back(static_cast<std::uint8_t>((i * i) >> (i % 7)));
  const Case cases[] = {
      {"empty", {}},
      {"one byte", {42}},
      {"short run", Bytes(5, 7)},
      {"long run", Bytes(300000, 0xFF)},
      {"mixed", mixed},
  };
  for (const Case& c : cases) {
    for (NPng::Mode mode : {NPng::Mode::Stored, NPng::Mode::Deflate}) {
      SCOPED_TRACE(::testing::Message() << c.name << (mode == NPng::Mode::Stored ? " stored" : " deflate"));
      Bytes z = NPng::zlibCompress(c.data.data(), c.data.size(), mode);
      EXPECT_EQ(unzlib(z), c.data);
    }
  }
  Bytes run(300000, 0xFF);
  // A run of 300000 equal bytes must deflate to fewer than 3000 bytes.
  EXPECT_LT(NPng::zlibCompress(run.data(), run.size(), NPng::Mode::Deflate).size(), run.size() / 100);
}

TEST(Png, EncodeRoundTrip) {
  NImageDc dc = sampleImage();
  for (NPng::Mode mode : {NPng::Mode::Stored, NPng::Mode::Deflate}) {
    SCOPED_TRACE(mode == NPng::Mode::Stored ? "stored" : "deflate");
    Bytes png = NPng::encode(dc.data(), dc.width(), dc.height(), dc.width(), mode);
    Decoded d = decodePng(png);
    EXPECT_EQ(d.width, 70u);
    EXPECT_EQ(d.height, 45u);
    EXPECT_EQ(d.chunkTypes.front(), "IHDR");
    EXPECT_EQ(d.chunkTypes.back(), "IEND");
    ASSERT_EQ(d.pixels.size(), 70u * 45u);
    for (int y = 0; y < 45; ++y)
      for (int x = 0; x < 70; ++x) ASSERT_EQ(d.pixels[y * 70 + x], dc.pixel(x, y)) << x << "," << y;
  }
}

TEST(Png, StrideAndManyChunks) {
  // Noise does not compress: the stored stream spans several 64 KiB blocks and 1 MiB chunks.
  NImageDc dc(700, 600);
  paintNoise(dc);
  // Only 600 of the 700 columns per row are encoded, so the first two pixel checks show that rows
  // advance by the stride and not by the width.
  Bytes png = NPng::encode(dc.data(), 600, 600, dc.width(), NPng::Mode::Stored);
  Decoded d = decodePng(png);
  EXPECT_EQ(d.width, 600u);
  EXPECT_GE(std::count(d.chunkTypes.begin(), d.chunkTypes.end(), "IDAT"), 2);
  ASSERT_EQ(d.pixels.size(), 600u * 600u);
  EXPECT_EQ(d.pixels[599], dc.pixel(599, 0));
  EXPECT_EQ(d.pixels[600], dc.pixel(0, 1));
}

TEST(Png, SameImageSameBytes) {
  NImageDc a = sampleImage(), b = sampleImage();
  EXPECT_EQ(NPng::encode(a.data(), 70, 45, 70), NPng::encode(b.data(), 70, 45, 70));
}

TEST(Png, RejectsEmptyImages) {
  NImageDc dc(3, 3);
  // Zero width, negative height, a stride below the width, and null data each give an empty
  // result.
  EXPECT_TRUE(NPng::encode(dc.data(), 0, 3, 3).empty());
  EXPECT_TRUE(NPng::encode(dc.data(), 3, -1, 3).empty());
  EXPECT_TRUE(NPng::encode(dc.data(), 3, 3, 2).empty());
  EXPECT_TRUE(NPng::encode(nullptr, 3, 3, 3).empty());
}

TEST(Png, WriteReplacesTheFileWhole) {
  TestHome home;
  const std::string path = home.file("out.png");
  home.write("out.png", "old contents");
  Bytes bytes = {1, 2, 3, 4, 5};
  std::string error;
  ASSERT_TRUE(NPng::writeFileAtomic(path, bytes, error)) << error;
  EXPECT_EQ(home.read("out.png"), std::string("\x01\x02\x03\x04\x05"));
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(home.path())) {
    (void)e;
    ++entries;
  }
  // Only the target file is in the folder after the write.
  EXPECT_EQ(entries, 1);  // no temporary file left behind

  // A missing folder makes the write fail with the path in the error, and the folder is not
  // created.
  EXPECT_FALSE(NPng::writeFileAtomic(home.file("missing/out.png"), bytes, error));
  EXPECT_NE(error.find("missing/out.png"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(home.file("missing")));

  // A folder at the target path is neither replaced nor removed.
  std::filesystem::create_directory(home.file("folder.png"));
  EXPECT_FALSE(NPng::writeFileAtomic(home.file("folder.png"), bytes, error));
  EXPECT_TRUE(std::filesystem::is_directory(home.file("folder.png")));

  // A name at the length limit still gets its temporary file.
  const std::string longName = std::string(251, 'p') + ".png";
  // The name is 251 + 4 = 255 characters long.
  ASSERT_TRUE(NPng::writeFileAtomic(home.file(longName), bytes, error)) << error;
  EXPECT_EQ(home.read(longName).size(), 5u);
}

}  // namespace
