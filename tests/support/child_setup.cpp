/*
 * Supplies the steps around a fork that the child runners share. The parent flushes, forks, and
 * then reads and reaps; the child calls prepare_child and then the function made by run_in_child
 * or exec_in_child, which ends in _exit and does not return. Both makers hold references or
 * pointers into the caller's arguments, so these must live until the child has used them.
 */
#include "support/child_setup.hpp"

#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace talvenik::test {

void flush_before_fork() {
  std::fflush(nullptr);
  std::cout.flush();
  std::cerr.flush();
}

pid_t fork_on_pty(int& master, const ChildOptions& options) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.cols);
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) throw std::runtime_error(std::string("forkpty: ") + std::strerror(errno));
  return pid;
}

std::function<void()> run_in_child(const std::function<int()>& body) {
  return [&body] {
    int status = body();
    std::fflush(nullptr);
    std::cout.flush();
    // _exit skips the exit handlers and static destructors copied from the test process, hence the
    // flushes by hand above.
    _exit(status);
  };
}

std::function<void()> exec_in_child(const std::vector<std::string>& argv, const char* runner) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  return [args, runner]() mutable {
    execv(args[0], args.data());
    std::fprintf(stderr, "%s: cannot run %s: %s\n", runner, args[0], std::strerror(errno));
    _exit(127);
  };
}

void prepare_child(const ChildOptions& options) {
  signal(SIGPIPE, SIG_DFL);
  // putenv keeps the pointer it gets, so the copy has to stay allocated.
  for (const std::string& entry : options.env) putenv(strdup(entry.c_str()));
  if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) {
    std::fprintf(stderr, "child_run: cannot enter %s: %s\n", options.cwd.c_str(),
                 std::strerror(errno));
    _exit(127);
  }
  if (options.via != Via::pipes) {
    termios mode{};
    // With piped input, standard input is no terminal, so the mode is set through standard output.
    tcgetattr(STDOUT_FILENO, &mode);
    mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    if (!options.echo) mode.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDOUT_FILENO, TCSANOW, &mode);
  }
}

char process_state(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  size_t paren = text.rfind(')');  // the command name may hold blanks and parentheses
  // In "12 (a) b) S 1" the last parenthesis is followed by a blank and then the state, S. A
  // process that is gone leaves the text empty and gives '?'.
  return paren == std::string::npos || paren + 2 >= text.size() ? '?' : text[paren + 2];
}

std::chrono::steady_clock::time_point deadline_after(double seconds) {
  using Clock = std::chrono::steady_clock;
  return Clock::now() +
         std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

bool read_available(int fd, std::string& into) {
  char buffer[4096];
  while (true) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      into.append(buffer, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return true;
    return false;
  }
}

void kill_and_reap(pid_t pid, int& status) {
  // The negative id reaches the child's process group; the second call covers a child that leads
  // no group of its own.
  kill(-pid, SIGKILL);
  kill(pid, SIGKILL);
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

void record_status(int status, ChildResult& result) {
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
}

}  // namespace talvenik::test
