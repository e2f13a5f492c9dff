#include "formats/nfilebase.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

void NFileBase::Clear() {
  FreeBuffer();
  position_ = 0;
  length_ = 0;
  count = 0;
  fileName_.clear();
}

void NFileBase::SetFileName(std::string_view name) {
  fileName_.assign(name.substr(0, MaxName));
}

void NFileBase::FreeBuffer() {
  std::vector<char>().swap(buffer_);
  length_ = 0;
  position_ = 0;
}

bool NFileBase::LoadBuffer(long long limit) {
  FreeBuffer();
  loadError_.clear();
  std::FILE* f = std::fopen(fileName_.c_str(), "rb");
  if (!f) {
    loadError_ = std::strerror(errno);
    return false;
  }
  // A folder opens on Linux but cannot be read; devices and pipes have no size to trust.
  struct stat st {};
  if (::fstat(::fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
    loadError_ = S_ISDIR(st.st_mode) ? "is a folder" : "is not a regular file";
    std::fclose(f);
    return false;
  }
  long long size = static_cast<long long>(st.st_size);
  if (limit != -1 && limit >= 0 && limit < size) size = limit;
  try {
    buffer_.assign(static_cast<std::size_t>(size) + 16, 0);
  } catch (const std::bad_alloc&) {
    loadError_ = "not enough memory";
  } catch (const std::length_error&) {
    loadError_ = "not enough memory";
  }
  if (!loadError_.empty()) {
    std::fclose(f);
    FreeBuffer();
    return false;
  }
  std::size_t got = std::fread(buffer_.data(), 1, static_cast<std::size_t>(size), f);
  bool readError = std::ferror(f) != 0;
  int err = errno;
  std::fclose(f);
  if (readError && got == 0) {
    loadError_ = std::strerror(err);
    FreeBuffer();
    return false;
  }
  length_ = got;
  buffer_[length_] = 0;
  position_ = 0;
  return true;
}

bool NFileBase::LoadBytes(std::string_view bytes) {
  FreeBuffer();
  loadError_.clear();
  try {
    buffer_.assign(bytes.size() + 16, 0);
  } catch (const std::bad_alloc&) {
    loadError_ = "not enough memory";
    FreeBuffer();
    return false;
  }
  if (!bytes.empty()) std::memcpy(buffer_.data(), bytes.data(), bytes.size());
  length_ = bytes.size();
  position_ = 0;
  return true;
}

void NFileBase::Separate(char c1, char c2, char c3, char c4) {
  bool table[256] = {};
  table[static_cast<unsigned char>(c1)] = table[static_cast<unsigned char>(c2)] = true;
  table[static_cast<unsigned char>(c3)] = table[static_cast<unsigned char>(c4)] = true;
  char* p = buffer_.data();
  for (std::size_t i = 0; i < length_; ++i)
    if (table[static_cast<unsigned char>(p[i])]) p[i] = 0;
}

char* NFileBase::NextLineSeparating(char c1, char c2) {
  if (buffer_.empty() || position_ >= length_) return nullptr;
  char* p = buffer_.data();
  char* piece = p + position_;
  std::size_t pos = position_;
  while (pos < length_ && p[pos] != c1 && p[pos] != c2 && p[pos] != 0) ++pos;
  // The separators behind the piece become NUL; LF bytes are passed over as NextLine does.
  for (; pos < length_; ++pos) {
    char c = p[pos];
    if (c == c1 || c == c2 || c == 0)
      p[pos] = 0;
    else if (c != '\n')
      break;
  }
  position_ = pos;
  return piece;
}

void NFileBase::BlankRange(char open, char close) {
  char* p = buffer_.data();
  bool inside = false;
  for (std::size_t i = 0; i < length_; ++i) {
    if (!inside) {
      if (p[i] == open) {
        inside = true;
        p[i] = 0;
      }
    } else {
      if (p[i] == close) inside = false;
      p[i] = 0;
    }
  }
}

// Position just behind the piece that starts at from: on the NUL that ends it.
static std::size_t pieceEnd(const char* p, std::size_t from, std::size_t length) {
  const void* nul = std::memchr(p + from, 0, length - from);
  return nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - p) : length;
}

char* NFileBase::NextLine() {
  if (buffer_.empty() || position_ >= length_) return nullptr;
  char* p = buffer_.data();
  char* piece = p + position_;
  // An empty piece (a buffer that begins with a separator) must not swallow the piece after it.
  std::size_t pos = pieceEnd(p, position_, length_);
  while (pos < length_ && (p[pos] == 0 || p[pos] == '\n')) ++pos;
  position_ = pos;
  return piece;
}

char* NFileBase::NextItem() {
  if (buffer_.empty() || position_ >= length_) return nullptr;
  char* p = buffer_.data();
  char* piece = p + position_;
  // Each separator yields one empty item: a piece starting on a NUL ends right there.
  std::size_t pos = p[position_] == 0 ? position_ + 1 : pieceEnd(p, position_, length_);
  position_ = pos;
  return piece;
}

bool NFileBase::SeekLine(std::string_view text) {
  while (char* line = NextLine())
    if (text == line) return true;
  return false;
}

// ---- NSafeWriter

NSafeWriter::NSafeWriter(std::string target) : target_(std::move(target)) {}

NSafeWriter::~NSafeWriter() { discard(); }

bool NSafeWriter::open() {
  discard();
  failed_ = false;
  error_.clear();
  buffer_.clear();
  // Writing through a symbolic link replaces the file it points to, not the link.
  struct stat st {};
  bool exists = ::stat(target_.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    fail("is a folder", 0);
    return false;
  }
  if (char* real = ::realpath(target_.c_str(), nullptr)) {
    target_ = real;
    std::free(real);
  }
  temp_ = target_ + ".XXXXXX";
  fd_ = ::mkstemp(temp_.data());
  if (fd_ < 0) {
    int err = errno;
    temp_.clear();
    fail("cannot create a file in its folder", err);
    return false;
  }
  // mkstemp makes the file private; give it the target's mode, or the usual one for a new file.
  mode_t mode;
  if (exists) {
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(fd_, mode);
  return true;
}

void NSafeWriter::write(std::string_view bytes) {
  buffer_.append(bytes);
  if (buffer_.size() >= FlushSize) flush();
}

void NSafeWriter::flush() {
  if (fd_ < 0 || failed_) {
    buffer_.clear();
    return;
  }
  const char* p = buffer_.data();
  std::size_t left = buffer_.size();
  while (left > 0) {
    ssize_t n = ::write(fd_, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      fail("write error", n < 0 ? errno : ENOSPC);
      break;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  buffer_.clear();
}

bool NSafeWriter::commit() {
  if (fd_ < 0) {
    if (error_.empty()) fail("not open", 0);
    return false;
  }
  flush();
  if (!failed_ && ::fsync(fd_) != 0 && errno != EINVAL) fail("write error", errno);
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && !failed_) fail("write error", errno);
  if (!failed_ && ::rename(temp_.c_str(), target_.c_str()) != 0) fail("cannot replace it", errno);
  if (failed_) {
    discard();
    return false;
  }
  temp_.clear();
  return true;
}

void NSafeWriter::fail(const std::string& what, int err) {
  failed_ = true;
  if (!error_.empty()) return;
  error_ = what;
  if (err != 0) error_ += std::string(": ") + std::strerror(err);
}

void NSafeWriter::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}
