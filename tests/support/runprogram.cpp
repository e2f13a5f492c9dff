/*
 * Runs a program to its end for the tests, with an edited environment and stdin from /dev/null.
 * Both output streams are captured through pipes and drained before the wait, so a child that
 * fills one pipe never stalls.
 */
#include "runprogram.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace {

std::vector<std::string> childEnvironment(const std::vector<EnvChange>& changes) {
  std::vector<std::string> out;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    std::string name = entry.substr(0, entry.find('='));
    bool changed = false;
    // A name listed in changes drops the inherited entry whether it is set again or unset. New
    // values are appended after all inherited entries.
    for (const EnvChange& c : changes) changed = changed || c.name == name;
    if (!changed) out.push_back(entry);
  }
  for (const EnvChange& c : changes)
    if (!c.unset) out.push_back(c.name + "=" + c.value);
  return out;
}

// Reads both pipes to their ends, so that neither child stream can block on a full pipe.
void drain(int outFd, int errFd, std::string& out, std::string& err) {
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::string* sinks[2] = {&out, &err};
  int open = 2;
  char buf[4096];
  while (open > 0) {
    if (::poll(fds, 2, -1) < 0) break;
    for (int i = 0; i < 2; ++i) {
      // POLLHUP counts too, so a write end closed by the child yields a read of 0 and that pipe is
      // closed. A read error closes it the same way.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, static_cast<std::size_t>(n));
      } else {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
}

}  // namespace

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::vector<EnvChange>& env) {
  ProgramRun run;
  int outPipe[2], errPipe[2];
  if (::pipe2(outPipe, O_CLOEXEC) != 0) return run;
  if (::pipe2(errPipe, O_CLOEXEC) != 0) {
    ::close(outPipe[0]);
    ::close(outPipe[1]);
    return run;
  }
  std::vector<std::string> envStrings = childEnvironment(env);
  std::vector<char*> envp;
  // envp and argv point into envStrings and argStrings, which must stay alive until posix_spawn
  // returns.
  for (std::string& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> argStrings{program};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& s : argStrings) argv.push_back(s.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  // Program is taken as a path, with no PATH search. The pipes are close-on-exec, so the child
  // keeps only the dup2 copies.
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  if (rc != 0) {
    ::close(outPipe[0]);
    ::close(errPipe[0]);
    run.err = std::string("cannot start ") + program + ": " + std::strerror(rc);
    return run;
  }
  // The parent's write ends are already closed, so each pipe ends once the child closes its
  // copies.
  drain(outPipe[0], errPipe[0], run.out, run.err);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by a signal leaves exitCode as the run was built.
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  return run;
}

std::string cliPath() { return std::string(MILLVANE_BIN_DIR) + "/millvane-cli"; }
