/*
 * Reads whole files into memory, and writes files through a temporary sibling that is renamed over
 * the target only after every byte has been written and synced. NSafeWriter collects bytes in a
 * buffer that is written out whenever it reaches FlushSize and once more at commit. open() must
 * precede write() and commit(). Any failure sets failed_: later flushes then drop their bytes, and
 * commit() removes the temporary file. Only the first error reason is kept. replaceFile runs the
 * open, write and commit sequence in one call.
 */
#include "base/nfiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

bool readWholeFile(const std::string& path, std::string& out) {
  std::error_code ec;
  // A folder is refused before any attempt to open it as a stream.
  if (std::filesystem::is_directory(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Only a hard read error counts as failure; running into the end of the file is the normal way
  // out of the copy.
  return !in.bad();
}

NSafeWriter::NSafeWriter(std::string target) : target_(std::move(target)) {}

NSafeWriter::~NSafeWriter() { discard(); }

bool NSafeWriter::open() {
  // Reopening discards an earlier temporary file and resets the error state, so one writer can be
  // opened again.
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
  // realpath resolves links to the final file, so the rename replaces that file. When the target
  // does not exist yet, realpath fails and the name is kept as given.
  if (char* real = ::realpath(target_.c_str(), nullptr)) {
    target_ = real;
    std::free(real);
  }
  // A short name of its own beside the target, so that a target whose name is near the length
  // limit can still be written.
  std::size_t slash = target_.rfind('/');
  // For example, "/data/part.dxf" gives "/data/.millvane-XXXXXX". With no slash, the temporary
  // file goes into the current folder, which is where a bare target name points as well.
  temp_ = (slash == std::string::npos ? std::string() : target_.substr(0, slash + 1)) +
          ".millvane-XXXXXX";
  // mkstemp replaces the XXXXXX in place inside temp_'s buffer, so temp_ then names the created
  // file.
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
    // The umask can only be read by setting it, so it is set to 0 and restored at once. A mask of
    // 022 gives mode 0644.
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
    // Interrupted writes are retried. A short write advances p and continues with the rest.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 without an error is reported as ENOSPC.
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
  // fsync failing with EINVAL means the file does not support syncing, so it is not treated as a
  // failure.
  if (!failed_ && ::fsync(fd_) != 0 && errno != EINVAL) fail("write error", errno);
  int fd = fd_;
  // fd_ is cleared before close, so a later discard() does not close the descriptor a second time.
  fd_ = -1;
  if (::close(fd) != 0 && !failed_) fail("write error", errno);
  // The rename happens only when every earlier step succeeded, so the target is never replaced by
  // a partial file.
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
  // Later failures keep the first message, which names the step that went wrong first.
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

bool replaceFile(const std::string& path, std::string_view bytes, std::string* error) {
  NSafeWriter out(path);
  bool ok = out.open();
  if (ok) {
    out.write(bytes);
    ok = out.commit();
  }
  if (!ok && error) *error = out.error();
  return ok;
}
