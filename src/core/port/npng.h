// A minimal PNG writer: 8-bit RGB, no filtering, a zlib stream of stored blocks or of one
// block with the fixed Huffman codes. Checksums are computed here; no library is needed.
// The output depends only on the pixels, so the same picture always gives the same bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace NPng {

enum class Mode { Stored, Deflate };

// CRC-32 of PNG chunks (polynomial 0xEDB88320), continued from crc (0 to start).
std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0);
// Adler-32 of zlib streams, continued from adler (1 to start).
std::uint32_t adler32(const std::uint8_t* data, std::size_t size, std::uint32_t adler = 1);

// A zlib stream (header, deflate data, Adler-32) of the bytes.
std::vector<std::uint8_t> zlibCompress(const std::uint8_t* data, std::size_t size, Mode mode);

// The PNG file of width x height pixels 0x??RRGGBB (the high byte is ignored), rows of stride
// pixels. Empty when a size is not positive or the image is too large for PNG.
std::vector<std::uint8_t> encode(const std::uint32_t* pixels, int width, int height, int stride,
                                 Mode mode = Mode::Deflate);

// Writes bytes to a temporary file beside path and renames it to path (NSafeWriter), so that
// path never holds a partial file. False with the path and the reason in error when it fails;
// path is then left as it was.
bool writeFileAtomic(const std::string& path, const std::vector<std::uint8_t>& bytes,
                     std::string& error);

}  // namespace NPng
