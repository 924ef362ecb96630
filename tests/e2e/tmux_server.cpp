/*
 * Drives a private tmux server through its command line: each call runs tmux as a child process on
 * the socket name chosen at construction. The server comes up with the first session a test
 * creates, and capture and wait_for need that session to be called main.
 */
#include "tmux_server.hpp"

#include <unistd.h>

#include <chrono>

#include "saver_run.hpp"

namespace talvenik::test {

Tmux::Tmux() {
  // The process id keeps test programs running side by side apart, and the count separates the
  // objects within one.
  static int count = 0;
  socket_ = "talvenik-test-" + std::to_string(getpid()) + "-" + std::to_string(++count);
}

std::vector<std::string> Tmux::command(const std::vector<std::string>& args) const {
  std::vector<std::string> argv = {find_tool("env"),
                                   "-u",
                                   "TMUX",
                                   "SHELL=/bin/sh",
                                   "TERM=xterm",
                                   "LANG=C.UTF-8",
                                   "LC_ALL=C.UTF-8",
                                   "NO_COLOR=",
                                   find_tool("tmux"),
                                   "-u",
                                   "-L",
                                   socket_,
                                   "-f",
                                   "/dev/null"};
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

ChildResult Tmux::run(const std::vector<std::string>& args) const {
  ChildOptions options;
  options.timeout_seconds = 10;
  return run_program(command(args), options);
}

std::string Tmux::capture(bool escapes) const {
  std::vector<std::string> args = {"capture-pane", "-p", "-t", "main"};
  if (escapes) args.push_back("-e");
  return run(args).out;
}

bool Tmux::wait_for(const std::function<bool(const std::string&)>& done, double seconds,
                    bool escapes) const {
  using Clock = std::chrono::steady_clock;
  auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < deadline) {
    // The deadline is checked only between captures, so a slow capture can overrun it; with zero
    // seconds the pane is not looked at.
    if (done(capture(escapes))) return true;
    usleep(20000);
  }
  return false;
}

}  // namespace talvenik::test
