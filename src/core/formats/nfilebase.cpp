#include "formats/nfilebase.h"

#include <cstdio>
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
  std::FILE* f = std::fopen(fileName_.c_str(), "rb");
  if (!f) return false;
  // A folder opens on Linux but cannot be read: treat it as a file that cannot be opened.
  long long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  if (size < 0 || std::fseek(f, 0, SEEK_SET) != 0) {
    std::fclose(f);
    return false;
  }
  if (limit != -1 && limit >= 0 && limit < size) size = limit;
  try {
    buffer_.assign(static_cast<std::size_t>(size) + 16, 0);
  } catch (const std::bad_alloc&) {
    std::fclose(f);
    FreeBuffer();
    return false;
  } catch (const std::length_error&) {
    std::fclose(f);
    FreeBuffer();
    return false;
  }
  std::size_t got = std::fread(buffer_.data(), 1, static_cast<std::size_t>(size), f);
  bool readError = std::ferror(f) != 0;
  std::fclose(f);
  if (readError && got == 0) {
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
  try {
    buffer_.assign(bytes.size() + 16, 0);
  } catch (const std::bad_alloc&) {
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
