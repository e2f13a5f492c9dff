// Base of every file reader and writer: the whole file in one byte buffer, separators turned
// into NUL bytes, pieces taken in place with a read position.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif


class NEnv;
class NGraphic;
class NImportReport;

class NFileBase {
 public:
  // Linux paths may be long; a cut path could name another file, so only absurd lengths are cut.
  static constexpr std::size_t MaxName = 4096;

  explicit NFileBase(NEnv& env) : env_(env) {}
  virtual ~NFileBase();
  NFileBase(const NFileBase&) = delete;
  NFileBase& operator=(const NFileBase&) = delete;

  NEnv& env() const { return env_; }

  void Clear();
  void SetFileName(std::string_view name);
  const std::string& fileName() const { return fileName_; }
  void FreeBuffer();
  // Reads the file (at most limit bytes unless limit is -1); false when it cannot be opened, is
  // not a regular file or the buffer cannot be had. No message is shown; loadError() says why.
  bool LoadBuffer(long long limit = -1);
  // LoadBuffer(-1) in steps: opens the file and allocates the buffer, but reads the bytes only as
  // NextLine walks up to them (while they are fresh in the processor's cache) or when any other
  // access needs them. False as LoadBuffer.
  bool OpenBuffer();
  // Why the last LoadBuffer, OpenBuffer or LoadBytes failed; empty after a success.
  const std::string& loadError() const { return loadError_; }
  // The in-memory entry point: the buffer holds a copy of the bytes, as if read from a file.
  bool LoadBytes(std::string_view bytes);
  // The start of a reader's ReadFile and ReadBytes: a fresh buffer holding the file (or the
  // bytes) for the store g. False, with the store left empty and usable, when they cannot be
  // loaded.
  bool loadFileFor(const std::string& name, NGraphic& g);
  bool loadBytesFor(std::string_view bytes, NGraphic& g);
  // The end of a reader's counting pass: keeps the count in `count` (0 when it is beyond what one
  // array of elements can hold, so the file cannot be read), logs it as "Elements in FORMAT:"
  // and moves the progress bar to 25 %. Returns the count kept.
  int finishCount(long long total, const char* format);
  // Every byte equal to one of the four becomes NUL.
  void Separate(char c1, char c2, char c3, char c4);
  // Separate(c1, c2, NUL, NUL) for the bytes read so far and, while an OpenBuffer is still being
  // read, for each part as it comes in: a reader that then takes every line in turn sees the same
  // pieces as after Separate, with each byte touched while it is fresh in the cache.
  void SeparateAsRead(char c1, char c2);
  // From each byte equal to open up to and including the next close, every byte becomes NUL.
  void BlankRange(char open, char close);
  void Rewind() { position_ = 0; }
  void SetPosition(std::size_t p) {
    if (p < length_) position_ = p;
  }
  std::size_t position() const { return position_; }
  // The position at the end of the buffer: NextLine gives nothing more.
  void SeekEnd() { position_ = length_; }
  // The next piece; then the position moves past its NUL and all following NUL and LF bytes.
  // Null at the end of the buffer. Inline: readers take every line of large files through it.
  char* NextLine() {
    char* p = buffer_.get();
    if (p && position_ < loaded_) {
      const std::size_t from = position_;
      std::size_t pos = from + nulOffset(p + from);
      if (pos < loaded_ || !stream_) {
        while (pos < loaded_ && (p[pos] == 0 || p[pos] == '\n')) ++pos;
        if (pos < loaded_ || !stream_) {
          position_ = pos;
          return p + from;
        }
      }
    }
    // At the end, or the piece or the separators behind it run on past the bytes read so far.
    return nextLineReading();
  }
  // The next piece; the position stops on the NUL that ends it. Null at the end.
  char* NextItem();
  // Takes lines until one equals text; false at the end of the buffer.
  bool SeekLine(std::string_view text);

  static bool IsNumberChar(char c) { return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == ':'; }
  static bool IsDigitChar(char c) { return (c >= '0' && c <= '9') || c == '.' || c == '-'; }

  bool hasBuffer() const { return buffer_ != nullptr; }
  // Number of file bytes; for an OpenBuffer still being read, the size the file had.
  std::size_t length() const { return length_; }
  char* data() {
    loadRest();
    return buffer_.get();
  }
  // The bytes read so far (all of them unless an OpenBuffer is still being read).
  std::string_view loadedBytes() const { return {buffer_.get(), buffer_ ? loaded_ : 0}; }

  // What a reader passed over goes to its import report, when it was handed one: the kind of
  // thing ("entity HATCH", "command LT"), the first one's text and its line number (0: unknown).
  void noteSkipped(std::string_view what, std::string_view first = {}, long long line = 0);

  std::uint32_t count = 0;      // element count of the counting pass
  NGraphic* graphic = nullptr;  // the store a reader fills or a writer reads
  NImportReport* report = nullptr;  // filled by the reader when set; the caller owns it

 private:
  NEnv& env_;
  std::string fileName_;
  std::string loadError_;
  struct Free {
    void operator()(char* p) const;
  };
  // length_ + 16 bytes; the 16 bytes after the loaded ones are NUL. Not zeroed beforehand: the
  // file is read straight into it, so each byte is touched once.
  std::unique_ptr<char[], Free> buffer_;
  std::FILE* stream_ = nullptr;  // open while an OpenBuffer is being read
  bool separating_ = false;      // SeparateAsRead is in force for the parts still to come
  char sep1_ = 0, sep2_ = 0;
  std::size_t loaded_ = 0;       // bytes read so far; length_ once complete
  std::size_t length_ = 0;
  std::size_t position_ = 0;

  bool allocate(std::size_t bytes);
  bool openFile(std::FILE*& f, long long& size);
  // Reads the next part of an OpenBuffer; false when everything is read.
  bool fill();
  void loadRest() {
    if (stream_) loadRemaining();
  }
  void loadRemaining();
  void closeStream();
  char* nextLineReading();
  // Bytes up to the first NUL at p. A NUL always follows the bytes read so far within the 16
  // bytes of the buffer behind them, so whole blocks of 16 may be read.
  static std::size_t nulOffset(const char* p) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (std::size_t i = 0;; i += 16) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      if (const int mask = _mm_movemask_epi8(_mm_cmpeq_epi8(x, zero)))
        return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
#else
    std::size_t i = 0;
    while (p[i]) ++i;
    return i;
#endif
  }
};
