// Writing a file so that the old one survives a failed write: the bytes go to a temporary file
// beside the target, which replaces the target by a rename only after a complete write.
#pragma once
#include <string>
#include <string_view>

class NSafeFile {
 public:
  NSafeFile() = default;
  ~NSafeFile();  // removes the temporary file unless commit() succeeded
  NSafeFile(const NSafeFile&) = delete;
  NSafeFile& operator=(const NSafeFile&) = delete;

  // Creates the temporary file in the target's folder (the folder of the file a symbolic link
  // points to); false when it cannot be created.
  bool open(const std::string& target);
  // Appends bytes; a failure is remembered and makes commit() fail.
  void write(std::string_view bytes);
  // Flushes, syncs and closes the temporary file and renames it over the target; false (target
  // untouched, temporary file removed) on any error.
  bool commit();
  bool failed() const { return failed_; }

 private:
  void discard();
  int fd_ = -1;
  std::string target_;
  std::string temp_;
  std::string pending_;  // bytes not yet handed to the system
  bool failed_ = false;
};
