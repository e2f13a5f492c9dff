// Whole files: read at once, and written as a whole or not at all.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// The bytes of a regular file; false when it cannot be opened or read (or is a folder).
bool readWholeFile(const std::string& path, std::string& out);

// Writes a file as a whole or not at all: the bytes go to a temporary file beside the target,
// which replaces the target only after a complete, error-free write. Until commit() succeeds
// the old target stays untouched; a writer dropped before that removes its temporary file.
// A symbolic link is followed: the file it points to is replaced, the link stays.
class NSafeWriter {
 public:
  explicit NSafeWriter(std::string target);
  ~NSafeWriter();
  NSafeWriter(const NSafeWriter&) = delete;
  NSafeWriter& operator=(const NSafeWriter&) = delete;

  // Creates the temporary file; false (error() says why) when the folder is not writable.
  bool open();
  void write(std::string_view bytes);
  void put(char c) {
    buffer_.push_back(c);
    if (buffer_.size() >= FlushSize) flush();
  }
  // Flushes, syncs and closes the temporary file, then renames it over the target.
  bool commit();
  const std::string& error() const { return error_; }

 private:
  static constexpr std::size_t FlushSize = 1 << 20;
  void flush();
  void fail(const std::string& what, int err);
  void discard();

  std::string target_;
  std::string temp_;
  std::string error_;
  std::string buffer_;
  int fd_ = -1;
  bool failed_ = false;
};

// NSafeWriter in one call: the target holds exactly bytes afterwards, or is unchanged when
// false is returned (with the reason in *error when given).
bool replaceFile(const std::string& path, std::string_view bytes, std::string* error = nullptr);
