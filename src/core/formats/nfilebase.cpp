#include "formats/nfilebase.h"

#include "formats/nelementsink.h"
#include "formats/nimportreport.h"
#include "settings/nenv.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

NFileBase::~NFileBase() { closeStream(); }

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
  closeStream();
  separating_ = false;
  buffer_.reset();
  length_ = 0;
  loaded_ = 0;
  position_ = 0;
}

void NFileBase::Free::operator()(char* p) const { std::free(p); }

void NFileBase::closeStream() {
  if (stream_) std::fclose(stream_);
  stream_ = nullptr;
}

// Opens fileName_ for reading and finds its size; false with loadError_ set.
bool NFileBase::openFile(std::FILE*& f, long long& size) {
  FreeBuffer();
  loadError_.clear();
  f = std::fopen(fileName_.c_str(), "rb");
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
  size = static_cast<long long>(st.st_size);
  return true;
}

bool NFileBase::LoadBuffer(long long limit) {
  std::FILE* f = nullptr;
  long long size = 0;
  if (!openFile(f, size)) return false;
  if (limit != -1 && limit >= 0 && limit < size) size = limit;
  if (!allocate(static_cast<std::size_t>(size))) {
    std::fclose(f);
    return false;
  }
  std::size_t got = std::fread(buffer_.get(), 1, static_cast<std::size_t>(size), f);
  bool readError = std::ferror(f) != 0;
  int err = errno;
  std::fclose(f);
  if (readError && got == 0 && size > 0) {
    loadError_ = std::strerror(err);
    FreeBuffer();
    return false;
  }
  length_ = loaded_ = got;
  std::memset(buffer_.get() + length_, 0, 16);
  position_ = 0;
  return true;
}

bool NFileBase::OpenBuffer() {
  std::FILE* f = nullptr;
  long long size = 0;
  if (!openFile(f, size)) return false;
  if (!allocate(static_cast<std::size_t>(size))) {
    std::fclose(f);
    return false;
  }
  length_ = static_cast<std::size_t>(size);
  loaded_ = 0;
  position_ = 0;
  std::memset(buffer_.get(), 0, 16);
  stream_ = f;
  // A file that cannot be read at all fails here, as with LoadBuffer.
  if (length_ > 0 && !fill()) {
    loadError_ = "read error";
    FreeBuffer();
    return false;
  }
  return true;
}

namespace {

// Every byte of p[0, n) equal to a or b becomes NUL.
void separateRange(char* p, std::size_t n, char a, char b) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i va = _mm_set1_epi8(a), vb = _mm_set1_epi8(b);
  for (; i + 16 <= n; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(x, va), _mm_cmpeq_epi8(x, vb));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), _mm_andnot_si128(hit, x));
  }
#endif
  for (; i < n; ++i)
    if (p[i] == a || p[i] == b) p[i] = 0;
}

}  // namespace

bool NFileBase::fill() {
  if (!stream_) return false;
  constexpr std::size_t Step = 1 << 20;
  std::size_t want = length_ - loaded_ < Step ? length_ - loaded_ : Step;
  std::size_t got = want > 0 ? std::fread(buffer_.get() + loaded_, 1, want, stream_) : 0;
  if (separating_) separateRange(buffer_.get() + loaded_, got, sep1_, sep2_);
  loaded_ += got;
  if (got < want) length_ = loaded_;  // the file got shorter, or cannot be read on
  std::memset(buffer_.get() + loaded_, 0, 16);
  if (loaded_ >= length_) closeStream();
  return got > 0;
}

void NFileBase::loadRemaining() {
  while (fill()) {
  }
}

bool NFileBase::allocate(std::size_t bytes) {
  if (bytes > SIZE_MAX / 2) {
    loadError_ = "not enough memory";
    return false;
  }
  std::size_t size = bytes + 16;
  char* p = nullptr;
  // Large buffers on huge pages: one page fault per 2 MB instead of per 4 kB.
  constexpr std::size_t Huge = std::size_t{2} << 20;
  if (size >= 2 * Huge) {
    size = (size + Huge - 1) / Huge * Huge;
    p = static_cast<char*>(std::aligned_alloc(Huge, size));
#ifdef MADV_HUGEPAGE
    if (p) ::madvise(p, size, MADV_HUGEPAGE);
#endif
  } else {
    p = static_cast<char*>(std::malloc(size));
  }
  buffer_.reset(p);
  if (!p) {
    loadError_ = "not enough memory";
    return false;
  }
  std::memset(p + bytes, 0, 16);
  return true;
}

bool NFileBase::LoadBytes(std::string_view bytes) {
  FreeBuffer();
  loadError_.clear();
  if (!allocate(bytes.size())) return false;
  if (!bytes.empty()) std::memcpy(buffer_.get(), bytes.data(), bytes.size());
  length_ = loaded_ = bytes.size();
  position_ = 0;
  return true;
}

bool NFileBase::loadFileFor(const std::string& name, NGraphic& g) {
  Clear();
  SetFileName(name);
  graphic = &g;
  if (LoadBuffer(-1)) return true;
  emptyStore(g);
  return false;
}

bool NFileBase::loadBytesFor(std::string_view bytes, NGraphic& g) {
  Clear();
  graphic = &g;
  if (LoadBytes(bytes)) return true;
  emptyStore(g);
  return false;
}

int NFileBase::finishCount(long long total, const char* format) {
  const int result = total < 0 || total > 0x3FFFFFFF ? 0 : static_cast<int>(total);
  count = static_cast<std::uint32_t>(result);
  NIni& ini = env().ini;
  ini.logText(std::string("Elements in ") + format + ":");
  ini.logInt(result);
  ini.logText("");
  env().progress(25);
  return result;
}

void NFileBase::Separate(char c1, char c2, char c3, char c4) {
  loadRest();
  char* p = buffer_.get();
  if (!p) return;
  // Branch-free, so that the compiler can compare many bytes at once.
  for (std::size_t i = 0; i < length_; ++i) {
    char c = p[i];
    p[i] = (c == c1) | (c == c2) | (c == c3) | (c == c4) ? 0 : c;
  }
}

namespace {

// Index of the first byte from `from` on that equals a, b or NUL; length when there is none.
// The buffer holds 16 readable bytes past length, so whole blocks of 16 may be compared.
std::size_t findStop(const char* p, std::size_t from, std::size_t length, char a, char b) {
#if defined(__SSE2__)
  const __m128i va = _mm_set1_epi8(a), vb = _mm_set1_epi8(b), vz = _mm_setzero_si128();
  for (std::size_t i = from; i < length; i += 16) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, va), _mm_cmpeq_epi8(x, vb)),
                               _mm_cmpeq_epi8(x, vz));
    if (int mask = _mm_movemask_epi8(hit)) {
      std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
      return at < length ? at : length;
    }
  }
  return length;
#else
  std::size_t i = from;
  while (i < length && p[i] != a && p[i] != b && p[i] != 0) ++i;
  return i;
#endif
}

}  // namespace

void NFileBase::SeparateAsRead(char c1, char c2) {
  sep1_ = c1;
  sep2_ = c2;
  separating_ = true;
  if (buffer_) separateRange(buffer_.get(), loaded_, c1, c2);
}

char* NFileBase::nextLineReading() {
  if (!buffer_ || (position_ >= loaded_ && !fill())) return nullptr;
  char* p = buffer_.get();
  std::size_t pos = position_;
  // The piece may run past the bytes read so far: read on and search on.
  while ((pos = findStop(p, pos, loaded_, 0, 0)) >= loaded_ && fill()) {
  }
  for (bool more = true; more;) {
    while (pos < loaded_ && (p[pos] == 0 || p[pos] == '\n')) ++pos;
    more = pos >= loaded_ && fill();
  }
  char* piece = p + position_;
  position_ = pos;
  return piece;
}

void NFileBase::BlankRange(char open, char close) {
  loadRest();
  char* p = buffer_.get();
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
  return findStop(p, from, length, 0, 0);
}

char* NFileBase::NextItem() {
  loadRest();
  if (!buffer_ || position_ >= length_) return nullptr;
  char* p = buffer_.get();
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

void NFileBase::noteSkipped(std::string_view what, std::string_view first, long long line) {
  if (report) report->skipped(what, first, line);
}
