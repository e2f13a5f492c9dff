/*
 * Builds PNG files without any library. encode turns the pixels into rows of RGB bytes, each led
 * by a filter byte 0. zlibCompress wraps those rows in a zlib header, deflate data and an Adler-32
 * checksum. The deflate data is either stored blocks or one block with the fixed Huffman codes,
 * written through BitWriter after a hash-chain LZ77 search. chunk then frames the signature's
 * IHDR, the IDAT pieces and IEND, each with its length and a CRC-32 taken from the compile-time
 * table. writeFileAtomic hands the finished bytes to NSafeWriter.
 */
#include "port/npng.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "base/nfiles.h"

namespace {

// Entry n is the CRC of the single byte n, found by shifting it eight times with the reflected
// polynomial. Because the function is constexpr, the table is built at compile time.
constexpr std::array<std::uint32_t, 256> makeCrcTable() {
  std::array<std::uint32_t, 256> t{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[n] = c;
  }
  return t;
}
constexpr std::array<std::uint32_t, 256> CrcTable = makeCrcTable();

// Bits are packed into bytes from the least significant bit on, as deflate wants.
class BitWriter {
 public:
  explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}
  // The low count bits of value are placed above the bits already pending, and whole bytes leave
  // from the least significant bit on. The value must have no bits set above count, or those bits
  // would corrupt the fields that follow. At most 7 bits stay pending between calls, so the 64-bit
  // accumulator holds every count that callers use.
  void bits(std::uint32_t value, int count) {
    acc_ |= static_cast<std::uint64_t>(value) << used_;
    used_ += count;
    while (used_ >= 8) {
      out_.push_back(static_cast<std::uint8_t>(acc_));
      acc_ >>= 8;
      used_ -= 8;
    }
  }
  // A Huffman code is sent from its most significant bit on.
  void code(std::uint32_t code, int length) {
    std::uint32_t rev = 0;
    // The bits are reversed so that bits() sends the most significant bit first. For example, code
    // 110 with length 3 becomes 011.
    for (int i = 0; i < length; ++i) rev |= ((code >> i) & 1u) << (length - 1 - i);
    bits(rev, length);
  }
  void flush() {
    // The last partial byte is padded with zero bits, because acc_ holds nothing above used_.
    if (used_ > 0) out_.push_back(static_cast<std::uint8_t>(acc_));
    acc_ = 0;
    used_ = 0;
  }

 private:
  std::vector<std::uint8_t>& out_;
  std::uint64_t acc_ = 0;
  int used_ = 0;
};

// Fixed Huffman code of a literal/length symbol (0..287).
void fixedLiteral(BitWriter& w, int sym) {
  // These are the fixed codes from deflate. Literals 0 to 143 take 8 bits starting at 0x30, 144 to
  // 255 take 9 bits starting at 0x190, 256 to 279 take 7 bits starting at 0, and 280 to 287 take 8
  // bits starting at 0xC0. For example, 'A' (65) is sent as 0x71 in 8 bits.
  if (sym < 144)
    w.code(0x30 + sym, 8);
  else if (sym < 256)
    w.code(0x190 + sym - 144, 9);
  else if (sym < 280)
    w.code(sym - 256, 7);
  else
    w.code(0xC0 + sym - 280, 8);
}

constexpr int LengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int LengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr int DistBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,
                              33,  49,  65,  97,  129, 193,  257,  385,  513,  769,
                              1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr int DistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                               6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

void emitMatch(BitWriter& w, int length, int distance) {
  // The search counts down to the largest base that does not exceed the length. For example, a
  // length of 20 stops at li 12 (base 19), which gives symbol 269 with the value 1 in 2 extra
  // bits. The length must lie between 3 and 258 for the search to stay inside the table.
  int li = 28;
  while (LengthBase[li] > length) --li;
  fixedLiteral(w, 257 + li);
  if (LengthExtra[li]) w.bits(static_cast<std::uint32_t>(length - LengthBase[li]), LengthExtra[li]);
  int di = 29;
  while (DistBase[di] > distance) --di;
  // A fixed distance code is the 5-bit index itself. For example, a distance of 100 gives code 13
  // (base 97) with the value 3 in 5 extra bits.
  w.code(static_cast<std::uint32_t>(di), 5);
  if (DistExtra[di]) w.bits(static_cast<std::uint32_t>(distance - DistBase[di]), DistExtra[di]);
}

// One final block with the fixed codes; greedy LZ77 over a 32 KiB window with hash chains of a
// bounded depth (the search is deterministic, so is the output).
void deflateFixed(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out) {
  constexpr int Window = 32768, MaxMatch = 258, MinMatch = 3, HashBits = 15, MaxChain = 16;
  BitWriter w(out);
  // BFINAL is set, and BTYPE is 01, which means fixed codes.
  w.bits(1, 1);  // final block
  w.bits(1, 2);  // fixed Huffman codes
  // head holds the newest position for each hash bucket. prev, indexed by the position modulo
  // Window, links each position to the older position with the same hash. -1 means there is none.
  std::vector<std::int64_t> head(std::size_t{1} << HashBits, -1);
  std::vector<std::int64_t> prev(Window, -1);
  auto hashAt = [&](std::size_t i) {
    std::uint32_t v = (static_cast<std::uint32_t>(data[i]) << 16) |
                      (static_cast<std::uint32_t>(data[i + 1]) << 8) | data[i + 2];
    // The three bytes are hashed by multiplying with 2654435761 and keeping the top 15 bits, which
    // gives a bucket from 0 to 32767.
    return (v * 2654435761u) >> (32 - HashBits);
  };
  auto insert = [&](std::size_t i) {
    // The last two positions cannot be hashed, because fewer than three bytes follow them.
    if (i + MinMatch > size) return;
    std::uint32_t h = hashAt(i);
    prev[i % Window] = head[h];
    head[h] = static_cast<std::int64_t>(i);
  };
  std::size_t i = 0;
  while (i < size) {
    int bestLen = 0;
    std::size_t bestDist = 0;
    if (i + MinMatch <= size) {
      std::int64_t cand = head[hashAt(i)];
      std::size_t limit = std::min<std::size_t>(MaxMatch, size - i);
      for (int chain = 0; cand >= 0 && chain < MaxChain; ++chain) {
        std::size_t c = static_cast<std::size_t>(cand);
        // Links only lead to older positions, so once one candidate is more than 32767 bytes back,
        // no later candidate in the chain can be closer.
        if (i - c > static_cast<std::size_t>(Window) - 1) break;
        std::size_t len = 0;
        while (len < limit && data[c + len] == data[i + len]) ++len;
        if (static_cast<int>(len) > bestLen) {
          bestLen = static_cast<int>(len);
          bestDist = i - c;
          if (len == limit) break;
        }
        std::int64_t next = prev[c % Window];
        // A prev slot is shared by positions that lie Window bytes apart. A link that is not older
        // than cand means the slot was overwritten, so the search stops here, and this also
        // guarantees that the loop ends.
        if (next >= cand) break;  // the slot was reused by a newer position
        cand = next;
      }
    }
    if (bestLen >= MinMatch) {
      emitMatch(w, bestLen, static_cast<int>(bestDist));
      // Every position inside the match enters the hash chains, so that later matches can point
      // into it.
      for (int k = 0; k < bestLen; ++k) insert(i + static_cast<std::size_t>(k));
      i += static_cast<std::size_t>(bestLen);
    } else {
      fixedLiteral(w, data[i]);
      insert(i);
      ++i;
    }
  }
  // Symbol 256 ends the block.
  fixedLiteral(w, 256);
  w.flush();
}

void deflateStored(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out) {
  // The do-while loop writes one final empty block even for empty input. Each block holds at most
  // 65535 bytes, so 70000 bytes become a block of 65535 followed by a final block of 4465. LEN and
  // its complement NLEN are written little-endian.
  std::size_t pos = 0;
  do {
    std::size_t n = std::min<std::size_t>(65535, size - pos);
    bool last = pos + n == size;
    out.push_back(last ? 1 : 0);  // block header, padded to the byte
    out.push_back(static_cast<std::uint8_t>(n));
    out.push_back(static_cast<std::uint8_t>(n >> 8));
    out.push_back(static_cast<std::uint8_t>(~n));
    out.push_back(static_cast<std::uint8_t>(~n >> 8));
    out.insert(out.end(), data + pos, data + pos + n);
    pos += n;
  } while (pos < size);
}

// PNG stores its integers big-endian.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 24));
  out.push_back(static_cast<std::uint8_t>(v >> 16));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

void chunk(std::vector<std::uint8_t>& out, const char* type, const std::uint8_t* data,
           std::size_t size) {
  put32(out, static_cast<std::uint32_t>(size));
  // The CRC covers the type and the data but not the length, which is why it starts after the
  // length field.
  std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  if (size) out.insert(out.end(), data, data + size);
  put32(out, NPng::crc32(out.data() + start, out.size() - start));
}

}  // namespace

std::uint32_t NPng::crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc) {
  // The inversion is undone at the end, so passing an earlier result as crc continues the checksum
  // across several buffers.
  std::uint32_t c = crc ^ 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) c = CrcTable[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::uint32_t NPng::adler32(const std::uint8_t* data, std::size_t size, std::uint32_t adler) {
  constexpr std::uint32_t Mod = 65521;
  // a is the running sum of the bytes plus 1, and b is the running sum of a. Both are split back
  // out of a value returned earlier, so the checksum can be continued.
  std::uint32_t a = adler & 0xFFFF, b = adler >> 16;
  while (size > 0) {
    // 5552 bytes keep b below 2^32 before the reduction.
    std::size_t n = std::min<std::size_t>(size, 5552);
    size -= n;
    while (n--) {
      a += *data++;
      b += a;
    }
    // Both sums are reduced once per slice, which the bound on n allows.
    a %= Mod;
    b %= Mod;
  }
  return (b << 16) | a;
}

std::vector<std::uint8_t> NPng::zlibCompress(const std::uint8_t* data, std::size_t size,
                                             Mode mode) {
  std::vector<std::uint8_t> out;
  // This is only a hint for the capacity: about 5 bytes per stored block, or an eighth of the
  // input for deflate.
  out.reserve(mode == Mode::Stored ? size + size / 65535 * 5 + 16 : size / 8 + 64);
  out.push_back(0x78);  // deflate, 32 KiB window
  // The header allows the encoder to use the full 32 KiB window, which matches the range that
  // deflateFixed searches.
  out.push_back(0x01);  // no dictionary; 0x7801 is a multiple of 31
  if (mode == Mode::Stored)
    deflateStored(data, size, out);
  else
    deflateFixed(data, size, out);
  // The checksum is taken over the uncompressed bytes and written big-endian after the deflate
  // data.
  put32(out, adler32(data, size));
  return out;
}

std::vector<std::uint8_t> NPng::encode(const std::uint32_t* pixels, int width, int height,
                                       int stride, Mode mode) {
  // PNG limits the sizes to 2^31 - 1; the raw rows must also fit in memory comfortably.
  if (width <= 0 || height <= 0 || stride < width || !pixels) return {};
  // Each row is one filter byte plus 3 bytes per pixel. For example, a width of 100 gives 301
  // bytes.
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 3 + 1;
  // The raw image is limited to 4 GiB. Beyond that the call returns an empty result, like the
  // invalid sizes above.
  if (rowBytes * static_cast<std::size_t>(height) > (std::size_t{1} << 32)) return {};
  std::vector<std::uint8_t> raw;
  raw.reserve(rowBytes * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    // stride is counted in pixels. Rows that are wider than width are read only up to width.
    const std::uint32_t* row = pixels + static_cast<std::size_t>(y) * stride;
    raw.push_back(0);  // filter: none
    for (int x = 0; x < width; ++x) {
      // The channels are taken from bits 16-23, 8-15 and 0-7. The high byte is dropped.
      raw.push_back(static_cast<std::uint8_t>(row[x] >> 16));
      raw.push_back(static_cast<std::uint8_t>(row[x] >> 8));
      raw.push_back(static_cast<std::uint8_t>(row[x]));
    }
  }
  std::vector<std::uint8_t> z = zlibCompress(raw.data(), raw.size(), mode);

  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> ihdr;
  // IHDR is 13 bytes: the width and height, each big-endian, followed by the five one-byte fields.
  put32(ihdr, static_cast<std::uint32_t>(width));
  put32(ihdr, static_cast<std::uint32_t>(height));
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter, no interlace
  chunk(out, "IHDR", ihdr.data(), ihdr.size());
  // IDAT chunks of at most 1 MiB each.
  constexpr std::size_t Part = std::size_t{1} << 20;
  // The zlib stream is split across consecutive IDAT chunks, which readers join back together. The
  // stream is never empty, so at least one IDAT is written.
  for (std::size_t pos = 0; pos < z.size(); pos += Part)
    chunk(out, "IDAT", z.data() + pos, std::min(Part, z.size() - pos));
  // IEND carries no data, only its length, its type and its CRC.
  chunk(out, "IEND", nullptr, 0);
  return out;
}

bool NPng::writeFileAtomic(const std::string& path, const std::vector<std::uint8_t>& bytes,
                           std::string& error) {
  NSafeWriter writer(path);
  if (writer.open()) {
    writer.write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // Only open and commit decide the result. Whatever write reports is not examined here, and on
    // either failure the error text comes from writer.error().
    if (writer.commit()) return true;
  }
  error = path + ": " + writer.error();
  return false;
}
