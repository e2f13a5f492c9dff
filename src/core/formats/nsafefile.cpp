/*
 * Writes a file through a temporary file in the same folder, so the target is replaced by a rename
 * only after every byte was written and synced. open resolves a symbolic link, creates a temporary
 * file under a fresh name and gives it the old file's permission bits; write collects bytes and
 * hands them to the system in large pieces; commit writes the rest, syncs, closes and renames.
 * discard closes and removes the temporary file; the destructor and a failed commit both call it.
 * The order is open, any number of writes, then commit.
 */
#include "formats/nsafefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

namespace {

// 1 << 16 is 65536 bytes: small writes only grow pending_ until it holds this much, then go to the
// system in one call.
constexpr std::size_t FlushSize = 1 << 16;

// The system may take fewer bytes than asked, so the loop goes on from where it stopped; an
// interrupted call is retried, any other error ends it with false.
bool writeAll(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

// The file a name stands for: a symbolic link is followed so that it stays a link.
std::string resolve(const std::string& name) {
  struct stat st {};
  if (::lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return name;
  char buf[PATH_MAX];
  if (::realpath(name.c_str(), buf)) return buf;
  return name;
}

}  // namespace

NSafeFile::~NSafeFile() { discard(); }

bool NSafeFile::open(const std::string& target) {
  discard();
  failed_ = false;
  target_ = resolve(target);
  struct stat old {};
  bool exists = ::stat(target_.c_str(), &old) == 0;
  if (exists && S_ISDIR(old.st_mode)) return false;
  // A short name of its own, so that a target name near the length limit still works.
  std::size_t slash = target_.rfind('/');
  std::string folder = slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
  // O_EXCL fails on an existing name, so the next attempt number is tried (up to 100); any error
  // other than EEXIST stops at once.
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp_ = folder + ".millvane-" + std::to_string(::getpid()) + "-" + std::to_string(attempt) +
            ".tmp";
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) break;
    if (errno != EEXIST) break;
  }
  if (fd_ < 0) {
    temp_.clear();
    return false;
  }
  // A file written anew keeps the permissions of the one it replaces.
  if (exists) (void)::fchmod(fd_, old.st_mode & 07777);
  return true;
}

void NSafeFile::write(std::string_view bytes) {
  if (fd_ < 0 || failed_) {
    failed_ = true;
    return;
  }
  pending_.append(bytes);
  if (pending_.size() >= FlushSize) {
    if (!writeAll(fd_, pending_.data(), pending_.size())) failed_ = true;
    pending_.clear();
  }
}

bool NSafeFile::commit() {
  if (fd_ < 0) return false;
  bool ok = !failed_ && writeAll(fd_, pending_.data(), pending_.size());
  pending_.clear();
  ok = ok && ::fsync(fd_) == 0;
  // close runs even after a failed write or sync, so the descriptor is always released before ok
  // is decided.
  ok = ::close(fd_) == 0 && ok;
  fd_ = -1;
  ok = ok && ::rename(temp_.c_str(), target_.c_str()) == 0;
  if (!ok) {
    failed_ = true;
    discard();
    return false;
  }
  temp_.clear();
  return true;
}

void NSafeFile::discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
  pending_.clear();
}
