/*
 * Builds tmux command lines that reach a private server, runs them, and polls the pane "main" for
 * what it shows. Every command goes through command() and run(), so all of them share one
 * environment and one choice of socket.
 */
#include "tmux_server.hpp"

#include <unistd.h>

#include <chrono>

#include "saver_run.hpp"
#include "support/child_setup.hpp"

namespace talvenik::test {

Tmux::Tmux() {
  static int count = 0;
  // The process id separates test processes running side by side, the count the objects within
  // one.
  socket_ = "talvenik-test-" + std::to_string(getpid()) + "-" + std::to_string(++count);
}

Tmux::Tmux(const std::string& folder) : folder_(folder) {}

std::vector<std::string> Tmux::environment() const {
  if (folder_.empty()) return {};
  return {"TMUX_TMPDIR=" + folder_};
}

std::vector<std::string> Tmux::command(const std::vector<std::string>& args) const {
  std::vector<std::string> argv = {find_tool("env"), "-u",         "TMUX",
                                   "SHELL=/bin/sh",  "TERM=xterm", "LANG=C.UTF-8",
                                   "LC_ALL=C.UTF-8", "NO_COLOR="};
  // These must precede the tmux path: env takes settings only up to the first word that is not
  // one.
  for (const std::string& setting : environment()) argv.push_back(setting);
  argv.insert(argv.end(), {find_tool("tmux"), "-u", "-f", "/dev/null"});
  if (!socket_.empty()) argv.insert(argv.end(), {"-L", socket_});
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

ChildResult Tmux::run(const std::vector<std::string>& args) const {
  ChildOptions options;
  options.timeout_seconds = 10;
  return run_program(command(args), options);
}

void Tmux::kill_server() const {
  // Asked before the kill, as a server that has ended cannot tell its pid.
  const ChildResult asked = run({"display-message", "-p", "#{pid}"});
  run({"kill-server"});
  if (asked.exit_code != 0) return;  // no server
  // Gone, or a zombie that nobody here reaps.
  const pid_t server = std::stoi(asked.out);
  // Waits at most 500 * 10 ms, about 5 seconds.
  for (int tries = 0; tries < 500 && process_state(server) != '?' && process_state(server) != 'Z';
       ++tries)
    usleep(10000);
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
    // The time is checked only between captures, so a slow capture can overrun the deadline.
    if (done(capture(escapes))) return true;
    usleep(20000);
  }
  return false;
}

}  // namespace talvenik::test
