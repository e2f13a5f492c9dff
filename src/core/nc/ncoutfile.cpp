/*
 * Writes a file through a temporary file beside it. open creates that file under an unused name,
 * write appends text, commit flushes, syncs and closes it and renames it over the target, and
 * abandon closes and deletes it. The stream, both paths and the last error message are kept
 * between these calls.
 */
#include "nc/ncoutfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>

bool NAtomicOutput::open(const std::string& target) {
  abandon();
  target_ = target;
  error_.clear();
  // A name no one else uses: the target's name, a dot-tilde and a changing suffix. O_EXCL makes
  // sure no existing file (or link) is ever opened through it.
  static const char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  unsigned long seed = static_cast<unsigned long>(::getpid()) * 2654435761u ^
                       static_cast<unsigned long>(std::time(nullptr)) ^
                       reinterpret_cast<std::uintptr_t>(this);
  // EEXIST only moves on to the next suffix; any other error ends at once.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string suffix;
    for (int k = 0; k < 8; ++k) {
      seed = seed * 6364136223846793005ull + 1442695040888963407ull;
      suffix += digits[(seed >> 33) % 36];
    }
    std::string candidate = target + ".~" + suffix;
    int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      error_ = std::strerror(errno);
      return false;
    }
    file_ = ::fdopen(fd, "w");
    if (!file_) {
      error_ = std::strerror(errno);
      ::close(fd);
      ::unlink(candidate.c_str());
      return false;
    }
    temp_ = candidate;
    return true;
  }
  error_ = "no free temporary name";
  return false;
}

bool NAtomicOutput::write(const std::string& text) {
  if (!file_) return false;
  // Empty text succeeds without calling fwrite.
  return text.empty() || std::fwrite(text.data(), 1, text.size(), file_) == text.size();
}

bool NAtomicOutput::commit() {
  if (!file_) return false;
  bool ok = std::fflush(file_) == 0 && !std::ferror(file_);
  if (!ok && error_.empty()) error_ = std::strerror(errno);
  if (ok && ::fsync(::fileno(file_)) != 0) {
    error_ = std::strerror(errno);
    ok = false;
  }
  // fclose runs even after a failure, but its message is kept only when nothing failed before.
  if (std::fclose(file_) != 0 && ok) {
    error_ = std::strerror(errno);
    ok = false;
  }
  file_ = nullptr;
  if (ok && std::rename(temp_.c_str(), target_.c_str()) != 0) {
    error_ = std::strerror(errno);
    ok = false;
  }
  // On success the rename has already moved the file; any failure deletes it and leaves the target
  // alone.
  if (!ok) ::unlink(temp_.c_str());
  temp_.clear();
  return ok;
}

void NAtomicOutput::abandon() {
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
}
