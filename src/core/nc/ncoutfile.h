// An output file that appears under its name only when it has been written completely: the
// text goes to a temporary file beside the target, which is renamed over the target at the end.
// An NC program that stops half-way must never look complete to a machine.
#pragma once
#include <cstdio>
#include <string>

class NAtomicOutput {
 public:
  NAtomicOutput() = default;
  NAtomicOutput(const NAtomicOutput&) = delete;
  NAtomicOutput& operator=(const NAtomicOutput&) = delete;
  ~NAtomicOutput() { abandon(); }

  // Creates the temporary file in the target's folder; false (see error()) when it cannot.
  bool open(const std::string& target);
  std::FILE* file() const { return file_; }
  bool write(const std::string& text);
  // Flushes, syncs and closes the temporary file and renames it over the target. False on any
  // error so far; the temporary file is then removed and the target left as it was.
  bool commit();
  // Closes and removes the temporary file (nothing when there is none).
  void abandon();
  const std::string& error() const { return error_; }
  const std::string& tempPath() const { return temp_; }

 private:
  std::FILE* file_ = nullptr;
  std::string target_;
  std::string temp_;
  std::string error_;
};
