// Base of every file reader and writer: the whole file in one byte buffer, separators turned
// into NUL bytes, pieces taken in place with a read position.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class NEnv;
class NGraphic;

class NFileBase {
 public:
  static constexpr std::size_t MaxName = 260;

  explicit NFileBase(NEnv& env) : env_(env) {}
  virtual ~NFileBase() = default;
  NFileBase(const NFileBase&) = delete;
  NFileBase& operator=(const NFileBase&) = delete;

  NEnv& env() const { return env_; }

  void Clear();
  void SetFileName(std::string_view name);
  const std::string& fileName() const { return fileName_; }
  void FreeBuffer();
  // Reads the file (at most limit bytes unless limit is -1); false when it cannot be opened or
  // the buffer cannot be had. No message is shown.
  bool LoadBuffer(long long limit = -1);
  // The in-memory entry point: the buffer holds a copy of the bytes, as if read from a file.
  bool LoadBytes(std::string_view bytes);
  // Every byte equal to one of the four becomes NUL.
  void Separate(char c1, char c2, char c3, char c4);
  // From each byte equal to open up to and including the next close, every byte becomes NUL.
  void BlankRange(char open, char close);
  void Rewind() { position_ = 0; }
  void SetPosition(std::size_t p) {
    if (p < length_) position_ = p;
  }
  std::size_t position() const { return position_; }
  // The next piece; then the position moves past its NUL and all following NUL and LF bytes.
  // Null at the end of the buffer.
  char* NextLine();
  // The next piece; the position stops on the NUL that ends it. Null at the end.
  char* NextItem();
  // Takes lines until one equals text; false at the end of the buffer.
  bool SeekLine(std::string_view text);

  static bool IsNumberChar(char c) { return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == ':'; }
  static bool IsDigitChar(char c) { return (c >= '0' && c <= '9') || c == '.' || c == '-'; }

  bool hasBuffer() const { return !buffer_.empty(); }
  std::size_t length() const { return length_; }
  char* data() { return buffer_.data(); }
  const char* data() const { return buffer_.data(); }

  std::uint32_t count = 0;      // element count of the counting pass
  NGraphic* graphic = nullptr;  // the store a reader fills or a writer reads

 private:
  NEnv& env_;
  std::string fileName_;
  std::vector<char> buffer_;  // length_ + 16 bytes; the byte after the last file byte is NUL
  std::size_t length_ = 0;
  std::size_t position_ = 0;
};
