/*
 * Connects the program to a POSIX system. NPort supplies default behaviour: reading file status,
 * listing a folder in sorted order, getting today's date (which SOURCE_DATE_EPOCH can fix),
 * starting detached programs, running a command to capture what it prints, and searching PATH.
 * Each started child is kept in children_ until collectEnded reaps it by pid; children that failed
 * soon after starting move to failed_, and reapPrograms hands them out once. NConsolePort reports
 * progress and message boxes on stderr and answers every box with its default. NScriptPort records
 * each call in public vectors and answers from tables that tests fill in.
 */
#include "port/nport.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <thread>
#include <utility>

extern char** environ;

// ---- NHeadlessLayerList

bool NHeadlessLayerList::ticked(int index) const {
  // An index out of range counts as ticked.
  if (index < 0 || index >= static_cast<int>(items_.size())) return true;
  return items_[static_cast<std::size_t>(index)].ticked;
}

void NHeadlessLayerList::setTicked(int index, bool on) {
  if (index >= 0 && index < static_cast<int>(items_.size()))
    items_[static_cast<std::size_t>(index)].ticked = on;
}

// ---- NPort defaults

bool NPort::fileStatus(const std::string& path, NFileStat& out) {
  struct stat st {};
  // An empty path returns false without calling stat. The modification time is combined into
  // nanoseconds, so tv_sec 2 with tv_nsec 5 gives 2000000005.
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return false;
  out.mtimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  out.size = static_cast<std::int64_t>(st.st_size);
  return true;
}

std::vector<std::string> NPort::listFolder(const std::string& folder, std::string_view suffix) {
  std::vector<std::string> names;
  std::error_code ec;
  // With the error_code overload, a missing or unreadable folder gives an empty list instead of
  // throwing. Entries whose type cannot be read are skipped.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    std::string name = entry.path().filename().string();
    // The suffix is compared with case sensitivity, and an empty suffix matches every regular
    // file.
    if (name.size() >= suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0 &&
        entry.is_regular_file(ec))
      names.push_back(std::move(name));
  }
  // Sorting keeps the result independent of the order in which the system lists the directory.
  std::sort(names.begin(), names.end());
  return names;
}

NDate NPort::today() {
  // SOURCE_DATE_EPOCH (seconds since 1970, UTC) fixes the date of written programs, so that the
  // same drawing gives the same bytes (reproducible outputs, golden tests).
  std::tm tm {};
  const char* fixed = std::getenv("SOURCE_DATE_EPOCH");
  long long seconds = 0;
  if (fixed && *fixed) {
    const char* end = fixed + std::strlen(fixed);
    auto [ptr, ec] = std::from_chars(fixed, end, seconds);
    // The whole value must be decimal digits and not negative. Anything else, such as "12x" or
    // "-5", falls back to the clock. The fixed value is read as UTC, while the clock is read in
    // local time.
    if (ec == std::errc() && ptr == end && seconds >= 0) {
      const std::time_t t = static_cast<std::time_t>(seconds);
      // tm_mon counts from 0 and tm_year counts from 1900, hence the corrections.
      if (gmtime_r(&t, &tm)) return NDate{tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900};
    }
  }
  std::time_t t = std::time(nullptr);
  localtime_r(&t, &tm);
  return NDate{tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900};
}

namespace {
// The steady clock does not move when the wall clock is set, so deadlines and start times measured
// with it stay consistent.
std::int64_t steadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

bool NPort::startProgram(const std::string& program, const std::string& argument) {
  // The argument is always passed as its own argv entry, even when it is empty.
  return NPort::startCommand({program, argument});
}

bool NPort::startCommand(const std::vector<std::string>& command) {
  // Children that have ended since the last call are reaped by their own pid: a wait for any
  // child would also take the exit status of processes that other code is waiting for.
  collectEnded();
  if (command.empty() || command[0].empty()) return false;
  // No shell: the path and the arguments reach the program as they are. The child gets its
  // own session so that it outlives us.
  std::vector<char*> argv;
  // posix_spawnp takes char* pointers. The strings in command outlive the call, and they are not
  // written to.
  for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  // posix_spawnp searches PATH when argv[0] contains no slash. A nonzero rc means no child was
  // started, so nothing is recorded.
  int rc = posix_spawnp(&pid, argv[0], nullptr, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) return false;
  // The last element is kept as the argument only when the command has more than one element. The
  // start time is what decides whether a failure is reported later.
  children_.push_back(Child{pid, command[0], command.size() > 1 ? command.back() : "", steadyMs()});
  return true;
}

bool NPort::runForOutput(const std::vector<std::string>& command, std::string& out) {
  out.clear();
  if (command.empty() || command[0].empty()) return false;
  int fds[2];
  // O_CLOEXEC keeps both ends of the pipe out of the child except through the dup2 onto fd 1, and
  // the dup2 clears that flag on the copy.
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  std::vector<char*> argv;
  for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  // The child's stderr is discarded, so only stdout is captured.
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (rc != 0) {
    ::close(fds[0]);
    return false;
  }
  // A program that does not answer within a few seconds is given up.
  const std::int64_t deadline = steadyMs() + 5000;
  bool killed = false;
  char buf[4096];
  while (true) {
    struct pollfd p {fds[0], POLLIN, 0};
    // The time left is recomputed on each pass, and it is 0 once the deadline has passed, so poll
    // then returns at once.
    const int left = static_cast<int>(std::max<std::int64_t>(0, deadline - steadyMs()));
    const int ready = ::poll(&p, 1, left);
    if (ready < 0 && errno == EINTR) continue;
    // A timeout (0) or a poll error kills the child, and killed makes the result false even when
    // the child exited normally.
    if (ready <= 0) {
      ::kill(pid, SIGKILL);
      killed = true;
      break;
    }
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // The captured text stops growing once it reaches 1 MiB, though it can go past that by less
    // than one read. The pipe is still drained, so the child is not blocked on a full pipe.
    if (out.size() < (1u << 20)) out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  int status = 0;
  // The child is always waited for, whether it ended or was killed, and the wait is retried when a
  // signal interrupts it.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return !killed && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<NPort::EndedProgram> NPort::reapPrograms() {
  collectEnded();
  // Taking failed_ and leaving it empty means each failure is reported exactly once.
  return std::exchange(failed_, {});
}

void NPort::collectEnded() {
  std::vector<EndedProgram>& failed = failed_;
  const std::int64_t now = steadyMs();
  std::erase_if(children_, [&](const Child& c) {
    int status = 0;
    const pid_t r = ::waitpid(c.pid, &status, WNOHANG);
    // An entry is dropped both when its child has ended and when waitpid fails (r < 0). Only a
    // child that was actually reaped can be reported.
    if (r == 0) return false;  // still running
    // A child is reported only if it ended within FailureWindowMs of its start, with a nonzero
    // exit code or by a signal.
    if (r == c.pid && now - c.startedMs <= FailureWindowMs &&
        (!WIFEXITED(status) || WEXITSTATUS(status) != 0))
      failed.push_back(EndedProgram{c.program, c.argument, status});
    return true;
  });
}

std::string NPort::findProgram(std::string_view name) {
  // A name that contains a slash, or is empty, is not searched for.
  if (name.empty() || name.find('/') != std::string_view::npos) return {};
  const char* path = std::getenv("PATH");
  // This default list is used only when PATH is unset. A PATH that is set but empty yields one
  // empty entry, which is skipped, so nothing is found.
  std::string_view dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    std::size_t colon = dirs.find(':');
    std::string dir(dirs.substr(0, colon));
    // An empty entry means the current folder, which a settings fallback must not use.
    if (!dir.empty()) {
      // No slash is doubled. For example, "/usr/bin/" and "ls" give "/usr/bin/ls".
      std::string candidate = dir + (dir.back() == '/' ? "" : "/") + std::string(name);
      struct stat st {};
      // The candidate must be a regular file that the process can execute, checked with its real
      // user and group IDs.
      if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
          ::access(candidate.c_str(), X_OK) == 0)
        return candidate;
    }
    if (colon == std::string_view::npos) break;
    dirs.remove_prefix(colon + 1);
  }
  return {};
}

int defaultAnswer(int type) {
  // Without a user, yes/no questions get Yes, retry/cancel gets Cancel, and any other type gets
  // Ok.
  switch (NBox::buttons(type)) {
    case NBox::YesNoCancel:
    case NBox::YesNo:
      return NBox::AnsYes;
    case NBox::RetryCancel:
      return NBox::AnsCancel;
    default:
      return NBox::AnsOk;
  }
}

// ---- NConsolePort

NConsolePort::NConsolePort() { tty_ = ::isatty(STDERR_FILENO) == 1; }

void NConsolePort::progressStart(std::string_view label) {
  // The last value is reset even when output is off, so the next progressSet after a restart
  // always draws.
  lastPercent_ = -1;
  if (!tty_ || quiet_) return;
  // The carriage return sends the cursor back to the start of the line, so the label and the bar
  // overwrite each other in place.
  std::fprintf(stderr, "\r%.*s", static_cast<int>(label.size()), label.data());
  barShown_ = true;
}

void NConsolePort::progressSet(int percent) {
  if (!tty_ || quiet_) return;
  percent = std::clamp(percent, 0, 100);
  if (percent == lastPercent_) return;
  lastPercent_ = percent;
  char bar[41];
  // A bar is 40 characters wide. For example, 37% fills 14 characters with '#' and 26 with '.'.
  int filled = percent * 40 / 100;
  for (int i = 0; i < 40; ++i) bar[i] = i < filled ? '#' : '.';
  bar[40] = 0;
  std::fprintf(stderr, "\r[%s] %3d%%", bar, percent);
  barShown_ = true;
}

void NConsolePort::progressEnd() {
  // 60 spaces blank a bar line, which is 47 characters long, and the cursor then returns to the
  // start.
  if (barShown_) std::fprintf(stderr, "\r%60s\r", "");
  barShown_ = false;
  lastPercent_ = -1;
}

int NConsolePort::messageBox(std::string_view text, std::string_view caption, int type) {
  if (!quiet_) {
    // A bar still on screen is cleared first, so the message starts on a clean line.
    if (barShown_) progressEnd();
    if (!caption.empty())
      std::fprintf(stderr, "%.*s: ", static_cast<int>(caption.size()), caption.data());
    std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
  }
  // The default answer is returned even when quiet_ suppresses the message.
  return defaultAnswer(type);
}

void NPort::simulationWait(std::int64_t nanoseconds) {
  // A zero or negative wait returns at once.
  if (nanoseconds > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(nanoseconds));
}

// ---- NScriptPort

void NScriptPort::progressStart(std::string_view label) { progressLabels.emplace_back(label); }
// Tests check the recorded values, including repeated ones, in the order they were set.
void NScriptPort::progressSet(int percent) { progressValues.push_back(percent); }
void NScriptPort::progressEnd() { ++progressEnds; }

int NScriptPort::messageBox(std::string_view text, std::string_view caption, int type) {
  boxes.push_back(Box{std::string(text), std::string(caption), type});
  // Scripted answers are used in order of the calls. With two answers, the first and second boxes
  // get them, and the third box gets the default.
  if (boxes.size() <= boxAnswers.size()) return boxAnswers[boxes.size() - 1];
  return defaultAnswer(type);
}

bool NScriptPort::textDialog(int titleMessage, NTextSettings& settings) {
  textDialogTitles.push_back(titleMessage);
  // settings is overwritten only when the dialog is scripted to succeed and to replace. Otherwise
  // it is left as the caller passed it.
  if (textDialogOk && textDialogReplace) settings = textDialogResult;
  return textDialogOk;
}

bool NScriptPort::escapePressed() {
  ++escapePolls;
  // A negative escapeAfter never reports Escape. Otherwise the first escapeAfter polls return
  // false, so with escapeAfter 2 the third poll is the first to return true.
  return escapeAfter >= 0 && escapePolls > escapeAfter;
}

bool NScriptPort::fileStatus(const std::string& path, NFileStat& out) {
  // The real file system is consulted only when a test enables it. Otherwise every file counts as
  // missing.
  if (!realFileStatus) return false;
  return NPort::fileStatus(path, out);
}

bool NScriptPort::startProgram(const std::string& program, const std::string& argument) {
  started.emplace_back(program, argument);
  // The request is recorded even when program is empty, and that is the only case that reports
  // failure.
  return !program.empty();
}

bool NScriptPort::startCommand(const std::vector<std::string>& command) {
  commands.push_back(command);
  return !command.empty() && !command[0].empty();
}

bool NScriptPort::runForOutput(const std::vector<std::string>& command, std::string& out) {
  ranForOutput.push_back(command);
  std::string key;
  // The command is joined with single spaces, so {"ls", "-l"} looks up "ls -l".
  for (const std::string& a : command) key += (key.empty() ? "" : " ") + a;
  // The first matching entry wins. A command with no scripted output fails and leaves out empty.
  for (const auto& [asked, answer] : outputs)
    if (asked == key) {
      out = answer;
      return true;
    }
  out.clear();
  return false;
}

std::string NScriptPort::findProgram(std::string_view name) {
  // The first matching entry wins. An unknown name gives an empty path, as if it were not on PATH.
  for (const auto& [known, path] : programsOnPath)
    if (known == name) return path;
  return {};
}

void NScriptPort::readPaintDelay(int role, int& paintDelay) {
  // A negative speedControl leaves the caller's paintDelay unchanged.
  if (speedControl >= 0) paintDelay = speedControl;
}

bool NScriptPort::simulationPoll(int role, int& paintDelay) {
  // Each call uses the next entry of pollAnswers, and once the entries run out the answer is
  // false. Only polls that return true record their role and read the delay.
  std::size_t n = static_cast<std::size_t>(polls++);
  if (n >= pollAnswers.size() || !pollAnswers[n]) return false;
  polledRoles.push_back(role);
  readPaintDelay(role, paintDelay);
  return true;
}

NDc* NScriptPort::windowDc(int role) {
  ++windowDcCalls;
  // Every call returns the same freshDc, and the count lets tests check how often a window DC was
  // asked for.
  return freshDc;
}
